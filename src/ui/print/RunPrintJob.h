#pragma once

#include <QPrinter>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "print/Canvas.h"

namespace fotodesk::ui {

// Sets up the printer's paper and returns the drawing rectangle (a receipt's prepare hook).
using PreparePrintHook = std::function<DrawRect(QPrinter& printer)>;
// Lays the receipt out on the canvas inside the drawing rectangle (a receipt's draw hook).
using DrawPrintHook = std::function<void(Canvas& canvas, const DrawRect& rect)>;

enum class PrintOutcome {
    Printed,
    Cancelled,   // the operator closed the printer dialog
    Failed,      // the printer or file refused the job; nothing was printed
    Incomplete,  // a receipt printer took the job but did not confirm reading all of it
};

// Why a print job through the printer dialog failed, for the operator.
inline constexpr const char* kPrinterRefusedReason = "打印机没有接受打印任务。";

// The name of an order receipt's job in the print queue and of its PDF.
inline constexpr const char* kReceiptDocumentName = "小票";

// Shows the desktop's printer dialog (which can also print to a PDF file) and, when the
// operator confirms, prints one job on the chosen printer. The document name is the job's
// name in the print queue, the title of a PDF and the file name the dialog proposes for it.
// Never throws.
PrintOutcome RunPrintJob(QWidget* owner, const PreparePrintHook& prepare, const DrawPrintHook& draw,
                         const QString& documentName = QString::fromUtf8(kReceiptDocumentName));

// Prints one job on the given printer without asking (tests, PDF output). A printer set to PDF
// output gets a PDF whose text layer holds exactly the characters drawn. Never throws.
PrintOutcome RunPrintJob(QPrinter& printer, const PreparePrintHook& prepare,
                         const DrawPrintHook& draw);

// A canvas that measures texts exactly as the job on this printer will draw them (a PDF's own
// text layout, or the printer's font metrics) and draws nothing; it lays a page out while the
// page is prepared, before its size is settled.
std::unique_ptr<Canvas> MeasuringCanvas(QPrinter& printer);

}  // namespace fotodesk::ui
