#pragma once

#include <QString>
#include <QWidget>

#include "common/DataFolder.h"
#include "print/ReceiptData.h"
#include "print/RunPrintJob.h"

namespace fotodesk::ui {

// Prints an order receipt laid out from the data folder's print.ini, after the printer
// dialog. Used for the order just saved, "只打印小票" and the reprint of a stored order.
PrintOutcome PrintOrderReceipt(QWidget* owner, const DataFolder& data, const ReceiptData& receipt);

// Prints an order receipt into a PDF file without asking.
PrintOutcome PrintOrderReceiptToPdf(const DataFolder& data, const ReceiptData& receipt,
                                    const QString& pdfPath);

}  // namespace fotodesk::ui
