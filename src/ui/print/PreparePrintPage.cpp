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

}  // namespace fotodesk::ui
