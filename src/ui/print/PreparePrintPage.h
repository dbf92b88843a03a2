#pragma once

#include <QPrinter>
#include <filesystem>
#include <functional>
#include <optional>

#include "RunPrintJob.h"
#include "print/ComputeDrawingRect.h"
#include "print/PrintSettings.h"

namespace fotodesk::ui {

// What the order receipt's page preparation hands to the layout.
struct PreparedPrintPage {
    PrintSettings settings;  // at the printer's resolution, margins raised to its border
    DrawRect rect;           // the drawing rectangle in the printable area's pixels
};

// Loads print.ini at the printer's resolution, imposes its paper size and orientation on the
// printer and computes the drawing rectangle. Call before painting on the printer starts. A
// roll length (0.1 mm) replaces the paper's length from print.ini: a roll page is as long as
// what it prints.
PreparedPrintPage PreparePrintPage(QPrinter& printer, const std::filesystem::path& printIni,
                                   std::optional<int> rollLength = std::nullopt);

// Sets a paper of width × height (0.1 mm) in the given orientation and makes the printable
// area the whole of what the printer can print. Sizes outside 10 mm to 5 m are brought into
// that range, so a damaged print.ini cannot hand the printer an impossible sheet.
void SetPrinterPaper(QPrinter& printer, int widthTenthsMm, int heightTenthsMm, bool portrait);

// The printer's sheet and printable area in device pixels.
PrinterPage PrinterPageOf(const QPrinter& printer);

// Lays one page out with the print.ini settings loaded at the printer's resolution.
using PrintIniLayout =
    std::function<void(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings)>;

// Prints one page laid out by print.ini after the printer dialog; never throws. On roll paper
// (IsRollPaper) the page is cut to the length of what it prints. The document name is that
// of RunPrintJob.
PrintOutcome RunPrintIniJob(QWidget* owner, const std::filesystem::path& printIni,
                            const PrintIniLayout& layout,
                            const QString& documentName = QString::fromUtf8(kReceiptDocumentName));

// Prints one page laid out by print.ini into a PDF file without asking; never throws.
PrintOutcome RunPrintIniJobToPdf(
    const std::filesystem::path& printIni, const QString& pdfPath, const PrintIniLayout& layout,
    const QString& documentName = QString::fromUtf8(kReceiptDocumentName));

}  // namespace fotodesk::ui
