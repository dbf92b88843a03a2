#pragma once

#include <QString>

#include "common/DataFolder.h"
#include "customer/DepositReceipt.h"
#include "print/RunPrintJob.h"

class QWidget;

namespace fotodesk::ui {

// Prints the receipt of one deposit movement on A4 portrait, after the printer dialog. Only
// the margins and the line gap come from print.ini, and only when the file exists.
PrintOutcome PrintDepositReceipt(QWidget* owner, const DataFolder& data,
                                 const DepositReceiptData& receipt);

// Prints the receipt of one deposit movement into a PDF file without asking.
PrintOutcome PrintDepositReceiptToPdf(const DataFolder& data, const DepositReceiptData& receipt,
                                      const QString& pdfPath);

}  // namespace fotodesk::ui
