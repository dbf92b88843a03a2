#include "PrintClosingSlip.h"

#include "print/PreparePrintPage.h"
#include "till/ClosingSlip.h"

namespace fotodesk::ui {
namespace {

// The slip's hooks share the settings that preparing the page loaded.
struct ClosingSlipJob {
    const DataFolder& data;
    const ShiftCloseRecord& close;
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
            ClosingSlip::Draw(canvas, rect, settings, close);
        };
    }
};

}  // namespace

PrintOutcome PrintClosingSlip(QWidget* owner, const DataFolder& data,
                              const ShiftCloseRecord& close) {
    ClosingSlipJob job{data, close, {}};
    return RunPrintJob(owner, job.prepare(), job.draw());
}

PrintOutcome PrintClosingSlipToPdf(const DataFolder& data, const ShiftCloseRecord& close,
                                   const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    ClosingSlipJob job{data, close, {}};
    return RunPrintJob(printer, job.prepare(), job.draw());
}

}  // namespace fotodesk::ui
