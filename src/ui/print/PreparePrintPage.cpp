#include "PreparePrintPage.h"

#include <QPageLayout>
#include <QPageSize>
#include <memory>

#include "print/RollPaper.h"

namespace fotodesk::ui {
void SetPrinterPaper(QPrinter& printer, int widthTenthsMm, int heightTenthsMm, bool portrait) {
    const double width = PaperLengthForPrinter(widthTenthsMm) / 10.0;
    const double height = PaperLengthForPrinter(heightTenthsMm) / 10.0;
    printer.setPageSize(
        QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Painting starts at the corner of the printable area; the receipt's own margins are
    // applied by the layout.
    QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

PrinterPage PrinterPageOf(const QPrinter& printer) {
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    return PrinterPage{paper.width(),   paper.height(),    printable.left(),
                       printable.top(), printable.width(), printable.height()};
}

PreparedPrintPage PreparePrintPage(QPrinter& printer, const std::filesystem::path& printIni,
                                   std::optional<int> rollLength) {
    PreparedPrintPage page;
    page.settings = LoadPrintSettings(printIni, printer.logicalDpiX(), printer.logicalDpiY());
    const bool portrait = page.settings.PaperDirection != 0;
    int width = page.settings.PaperWidth;
    int height = page.settings.PaperHeight;
    if (rollLength) {
        // The length runs down the printed lines: the height in portrait, the width turned.
        (portrait ? height : width) = *rollLength;
    }
    SetPrinterPaper(printer, width, height, portrait);
    page.rect = ComputeDrawingRect(page.settings, PrinterPageOf(printer));
    return page;
}

namespace {

// The page's settings are loaded when the printer is known and used when the page is drawn.
// A roll is laid out once to measure how long its page must be, then prepared at that length.
PrintOutcome RunWith(QWidget* owner, QPrinter* printer, const std::filesystem::path& printIni,
                     const PrintIniLayout& layout, const QString& documentName) {
    PrintSettings settings;
    const PreparePrintHook prepare = [&](QPrinter& chosen) {
        PreparedPrintPage page = PreparePrintPage(chosen, printIni);
        if (IsRollPaper(page.settings)) {
            const std::unique_ptr<Canvas> metrics = MeasuringCanvas(chosen);
            const int length = RollPaperLength(
                *metrics, page.settings, page.rect, PrinterPageOf(chosen).offsetY,
                [&](Canvas& canvas, const DrawRect& rect) { layout(canvas, rect, page.settings); });
            page = PreparePrintPage(chosen, printIni, length);
        }
        settings = page.settings;
        return page.rect;
    };
    const DrawPrintHook draw = [&](Canvas& canvas, const DrawRect& rect) {
        layout(canvas, rect, settings);
    };
    if (printer) {
        printer->setDocName(documentName);
        return RunPrintJob(*printer, prepare, draw);
    }
    return RunPrintJob(owner, prepare, draw, documentName);
}

}  // namespace

PrintOutcome RunPrintIniJob(QWidget* owner, const std::filesystem::path& printIni,
                            const PrintIniLayout& layout, const QString& documentName) {
    return RunWith(owner, nullptr, printIni, layout, documentName);
}

PrintOutcome RunPrintIniJobToPdf(const std::filesystem::path& printIni, const QString& pdfPath,
                                 const PrintIniLayout& layout, const QString& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return RunWith(nullptr, &printer, printIni, layout, documentName);
}

}  // namespace fotodesk::ui
