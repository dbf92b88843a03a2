#pragma once

#include <QString>
#include <QWidget>

#include "common/DataFolder.h"
#include "print/RunPrintJob.h"
#include "till/ShiftClose.h"

namespace fotodesk::ui {

// Prints the closing slip of a shift close on the receipt paper of print.ini, after the
// printer dialog (which can also print to a PDF file, proposed under the shift's name,
// ClosingSlip::DocumentName).
PrintOutcome PrintClosingSlip(QWidget* owner, const DataFolder& data,
                              const ShiftCloseRecord& close);

// Prints the closing slip into a PDF file without asking.
PrintOutcome PrintClosingSlipToPdf(const DataFolder& data, const ShiftCloseRecord& close,
                                   const QString& pdfPath);

}  // namespace fotodesk::ui
