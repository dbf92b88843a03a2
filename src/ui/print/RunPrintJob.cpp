#include "RunPrintJob.h"

#include <QPainter>
#include <QPrintDialog>

#include "common/QtText.h"
#include "print/PdfCanvas.h"
#include "print/PreparePrintPage.h"
#include "print/PrinterMetricsCanvas.h"
#include "print/QPainterCanvas.h"

namespace fotodesk::ui {
namespace {

// The printer chosen last in this session, offered first next time, so the counter picks its
// receipt printer once a day rather than for every order.
QString& LastPrinterName() {
    static QString name;
    return name;
}

// Qt's PDF writer takes the text layer's characters from the font's reverse map, which gives
// look-alike radicals for many ideographs (⾦ for 金); a PDF is therefore written by a canvas
// that keeps the characters drawn.
PrintOutcome WritePdf(const QPrinter& printer, const DrawRect& rect, const DrawPrintHook& draw) {
    const QString fileName = printer.outputFileName();
    if (fileName.isEmpty()) {
        return PrintOutcome::Failed;
    }
    const QRect sheet = printer.pageLayout().fullRectPoints();
    const PrinterPage page = PrinterPageOf(printer);
    const QString title =
        printer.docName().isEmpty() ? QString::fromUtf8(kReceiptDocumentName) : printer.docName();
    PdfCanvas canvas(sheet.width(), sheet.height(), printer.resolution(), FromQt(title),
                     page.offsetX, page.offsetY);
    draw(canvas, rect);
    return canvas.save(std::filesystem::path(FromQt(fileName))) ? PrintOutcome::Printed
                                                                : PrintOutcome::Failed;
}

}  // namespace

std::unique_ptr<Canvas> MeasuringCanvas(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Texts are laid out by the PDF's own canvas; its page size does not change a width.
        return std::make_unique<PdfCanvas>(1, 1, printer.resolution(), std::string());
    }
    return std::make_unique<PrinterMetricsCanvas>(printer);
}

PrintOutcome RunPrintJob(QWidget* owner, const PreparePrintHook& prepare, const DrawPrintHook& draw,
                         const QString& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    if (!LastPrinterName().isEmpty()) {
        printer.setPrinterName(LastPrinterName());
    }
    // The job's name in the print queue, and the file name the dialog proposes for a PDF.
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted) {
        return PrintOutcome::Cancelled;
    }
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        LastPrinterName() = printer.printerName();
    }
    return RunPrintJob(printer, prepare, draw);
}

PrintOutcome RunPrintJob(QPrinter& printer, const PreparePrintHook& prepare,
                         const DrawPrintHook& draw) {
    try {
        const DrawRect rect = prepare(printer);
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            return WritePdf(printer, rect, draw);
        }
        QPainter painter;
        if (!painter.begin(&printer)) {
            return PrintOutcome::Failed;
        }
        bool pageStarted = true;
        QPainterCanvas canvas(painter,
                              [&printer, &pageStarted] { pageStarted = printer.newPage(); });
        draw(canvas, rect);
        if (!pageStarted || !painter.end()) {
            return PrintOutcome::Failed;
        }
        return printer.printerState() == QPrinter::Error ? PrintOutcome::Failed
                                                         : PrintOutcome::Printed;
    } catch (...) {
        // A job that breaks off is dropped; the order it prints is already saved.
        printer.abort();
        return PrintOutcome::Failed;
    }
}

}  // namespace fotodesk::ui
