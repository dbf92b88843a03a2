#pragma once

#include <QPrinter>
#include <QWidget>
#include <functional>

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

// Shows the desktop's printer dialog (which can also print to a PDF file) and, when the
// operator confirms, prints one job on the chosen printer. Never throws.
PrintOutcome RunPrintJob(QWidget* owner, const PreparePrintHook& prepare,
                         const DrawPrintHook& draw);

// Prints one job on the given printer without asking (tests, PDF output). A printer set to PDF
// output gets a PDF whose text layer holds exactly the characters drawn. Never throws.
PrintOutcome RunPrintJob(QPrinter& printer, const PreparePrintHook& prepare,
                         const DrawPrintHook& draw);

}  // namespace fotodesk::ui
