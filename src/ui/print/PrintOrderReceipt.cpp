#include "PrintOrderReceipt.h"

#include "common/EventLog.h"
#include "print/DrawOrderReceipt.h"
#include "print/EscPosPrinter.h"
#include "print/EscPosSettings.h"
#include "print/PreparePrintPage.h"

namespace fotodesk::ui {
namespace {

// The order receipt's hooks share the settings that preparing the page loaded.
struct OrderReceiptJob {
    const DataFolder& data;
    const ReceiptData& receipt;
    PrintSettings settings;

    PreparePrintHook prepare() {
        return [this](QPrinter& printer) {
            PreparedPrintPage page = PreparePrintPage(printer, data.printSettings());
            settings = page.settings;
            return page.rect;
        };
    }

    DrawPrintHook draw() {
        return [this](Canvas& canvas, const DrawRect& rect) {
            DrawOrderReceipt(canvas, rect, settings, receipt);
        };
    }
};

}  // namespace

namespace {

PrintResult PrintThroughSettings(QWidget* owner, const DataFolder& data,
                                 const ReceiptData& receipt) {
    if (EscPosSettings::Load(data.printSettings()).usesEscPos()) {
        try {
            PrintEscPosReceipt(data.printSettings(), receipt);
            return {};
        } catch (const EscPosError& e) {
            return {PrintOutcome::Failed, e.what()};
        }
    }
    OrderReceiptJob job{data, receipt, {}};
    const PrintOutcome outcome = RunPrintJob(owner, job.prepare(), job.draw());
    return {outcome, outcome == PrintOutcome::Failed ? kPrinterRefusedReason : ""};
}

}  // namespace

PrintResult PrintOrderReceipt(QWidget* owner, const DataFolder& data, const ReceiptData& receipt) {
    PrintResult result = PrintThroughSettings(owner, data, receipt);
    if (result.outcome == PrintOutcome::Failed) {
        LogEvent("receipt of order " + receipt.orderNumber + " not printed: " + result.reason);
    }
    return result;
}

PrintOutcome PrintOrderReceiptToPdf(const DataFolder& data, const ReceiptData& receipt,
                                    const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    OrderReceiptJob job{data, receipt, {}};
    return RunPrintJob(printer, job.prepare(), job.draw());
}

}  // namespace fotodesk::ui
