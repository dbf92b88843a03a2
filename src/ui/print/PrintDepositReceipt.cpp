/*
 * Prints one deposit receipt through the printer dialog or into a PDF file, using the same pair of
 * hooks from DepositReceiptJob. The prepare hook sets the paper and turns the stored margins and
 * line gap from tenths of a millimetre into device pixels. It also records the vertical
 * resolution. The draw hook later reads the values prepare stored, so prepare must run first,
 * which RunPrintJob does.
 */
#include "PrintDepositReceipt.h"

#include <QPrinter>

#include "print/ComputeDrawingRect.h"
#include "print/PreparePrintPage.h"
#include "print/PrintSettings.h"

namespace fotodesk::ui {
namespace {

// The deposit receipt's hooks share the line gap and resolution that preparing the page read.
struct DepositReceiptJob {
    // The job holds only references and its lambdas capture this, so the caller's data and receipt
    // and the job itself must outlive both hooks; they live until RunPrintJob returns.
    const DataFolder& data;
    const DepositReceiptData& receipt;
    int lineGap = 0;
    int verticalDpi = 0;

    PreparePrintHook prepare() {
        return [this](QPrinter& printer) {
            SetPrinterPaper(printer, DepositReceipt::kPaperWidth, DepositReceipt::kPaperHeight,
                            true);
            const int dpiX = printer.logicalDpiX();
            // Kept for the draw hook; horizontal values use dpiX and vertical ones dpiY, since a
            // printer's two resolutions can differ.
            verticalDpi = printer.logicalDpiY();
            DepositReceiptSettings stored = DepositReceiptSettings::load(data);
            PrintSettings margins;
            margins.PaperLeft = TenthsMmToPixels(stored.paperLeft, dpiX);
            margins.PaperRight = TenthsMmToPixels(stored.paperRight, dpiX);
            margins.PaperTop = TenthsMmToPixels(stored.paperTop, verticalDpi);
            margins.PaperBottom = TenthsMmToPixels(stored.paperBottom, verticalDpi);
            lineGap = TenthsMmToPixels(stored.lineGap, verticalDpi);
            return ComputeDrawingRect(margins, PrinterPageOf(printer));
        };
    }

    DrawPrintHook draw() {
        return [this](Canvas& canvas, const DrawRect& rect) {
            DepositReceipt::draw(canvas, receipt, rect, lineGap, verticalDpi);
        };
    }
};

}  // namespace

PrintOutcome PrintDepositReceipt(QWidget* owner, const DataFolder& data,
                                 const DepositReceiptData& receipt) {
    DepositReceiptJob job{data, receipt};
    return RunPrintJob(owner, job.prepare(), job.draw());
}

PrintOutcome PrintDepositReceiptToPdf(const DataFolder& data, const DepositReceiptData& receipt,
                                      const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    DepositReceiptJob job{data, receipt};
    return RunPrintJob(printer, job.prepare(), job.draw());
}

}  // namespace fotodesk::ui
