#include "PreparePrintPage.h"

#include <QPageLayout>
#include <QPageSize>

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

PreparedPrintPage PreparePrintPage(QPrinter& printer, const std::filesystem::path& printIni) {
    PreparedPrintPage page;
    page.settings = LoadPrintSettings(printIni, printer.logicalDpiX(), printer.logicalDpiY());
    SetPrinterPaper(printer, page.settings.PaperWidth, page.settings.PaperHeight,
                    page.settings.PaperDirection != 0);
    page.rect = ComputeDrawingRect(page.settings, PrinterPageOf(printer));
    return page;
}

namespace {

// The page's settings are loaded when the printer is known and used when the page is drawn.
PrintOutcome RunWith(QWidget* owner, QPrinter* printer, const std::filesystem::path& printIni,
                     const PrintIniLayout& layout) {
    PrintSettings settings;
    const PreparePrintHook prepare = [&](QPrinter& chosen) {
        PreparedPrintPage page = PreparePrintPage(chosen, printIni);
        settings = page.settings;
        return page.rect;
    };
    const DrawPrintHook draw = [&](Canvas& canvas, const DrawRect& rect) {
        layout(canvas, rect, settings);
    };
    return printer ? RunPrintJob(*printer, prepare, draw) : RunPrintJob(owner, prepare, draw);
}

}  // namespace

PrintOutcome RunPrintIniJob(QWidget* owner, const std::filesystem::path& printIni,
                            const PrintIniLayout& layout) {
    return RunWith(owner, nullptr, printIni, layout);
}

PrintOutcome RunPrintIniJobToPdf(const std::filesystem::path& printIni, const QString& pdfPath,
                                 const PrintIniLayout& layout) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return RunWith(nullptr, &printer, printIni, layout);
}

}  // namespace fotodesk::ui
