#pragma once

#include <QPrinter>
#include <filesystem>
#include <functional>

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
// printer and computes the drawing rectangle. Call before painting on the printer starts.
PreparedPrintPage PreparePrintPage(QPrinter& printer, const std::filesystem::path& printIni);

// Sets a paper of width × height (0.1 mm) in the given orientation and makes the printable
// area the whole of what the printer can print. Sizes outside 10 mm to 5 m are brought into
// that range, so a damaged print.ini cannot hand the printer an impossible sheet.
void SetPrinterPaper(QPrinter& printer, int widthTenthsMm, int heightTenthsMm, bool portrait);

// The printer's sheet and printable area in device pixels.
PrinterPage PrinterPageOf(const QPrinter& printer);

// Lays one page out with the print.ini settings loaded at the printer's resolution.
using PrintIniLayout =
    std::function<void(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings)>;

// Prints one page laid out by print.ini after the printer dialog; never throws.
PrintOutcome RunPrintIniJob(QWidget* owner, const std::filesystem::path& printIni,
                            const PrintIniLayout& layout);

// Prints one page laid out by print.ini into a PDF file without asking; never throws.
PrintOutcome RunPrintIniJobToPdf(const std::filesystem::path& printIni, const QString& pdfPath,
                                 const PrintIniLayout& layout);

}  // namespace fotodesk::ui
