/*
 * Sends an order receipt either to an ESC/POS receipt printer or, through the printer dialog, to
 * the print.ini layout. Each path's failure becomes a PrintResult with a reason for the operator.
 * The PDF variant skips the ESC/POS check and always uses the drawn layout.
 */
#include "PrintOrderReceipt.h"

#include <functional>

#include "common/EventLog.h"
#include "print/DrawOrderReceipt.h"
#include "print/EscPosPrinter.h"
#include "print/EscPosSettings.h"
#include "print/PreparePrintPage.h"

namespace fotodesk::ui {
namespace {

void LayOut(const ReceiptData& receipt, Canvas& canvas, const DrawRect& rect,
            const PrintSettings& settings) {
    DrawOrderReceipt(canvas, rect, settings, receipt);
}

PrintResult PrintThroughSettings(QWidget* owner, const DataFolder& data,
                                 const ReceiptData& receipt) {
    if (EscPosSettings::Load(data.printSettings()).usesEscPos()) {
        try {
            PrintEscPosReceipt(data.printSettings(), receipt);
            // A default PrintResult means Printed, with an empty reason.
            return {};
        } catch (const EscPosIncomplete& e) {
            return {PrintOutcome::Incomplete, e.what()};
        } catch (const EscPosError& e) {
            return {PrintOutcome::Failed, e.what()};
        }
    }
    const PrintOutcome outcome =
        RunPrintIniJob(owner, data.printSettings(), std::bind_front(LayOut, std::cref(receipt)));
    // Only a refused job is logged; a closed dialog is not.
    if (outcome == PrintOutcome::Failed) {
        LogEvent("receipt of order " + receipt.orderNumber +
                 " not printed through the printer dialog: " + kPrinterRefusedReason);
    }
    // Only Failed carries a reason; Printed and Cancelled leave it empty.
    return {outcome, outcome == PrintOutcome::Failed ? kPrinterRefusedReason : ""};
}

}  // namespace

PrintResult PrintOrderReceipt(QWidget* owner, const DataFolder& data, const ReceiptData& receipt) {
    return PrintThroughSettings(owner, data, receipt);
}

PrintOutcome PrintOrderReceiptToPdf(const DataFolder& data, const ReceiptData& receipt,
                                    const QString& pdfPath) {
    return RunPrintIniJobToPdf(data.printSettings(), pdfPath,
                               std::bind_front(LayOut, std::cref(receipt)));
}

}  // namespace fotodesk::ui
