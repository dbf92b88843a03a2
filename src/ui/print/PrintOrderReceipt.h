#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "common/DataFolder.h"
#include "print/ReceiptData.h"
#include "print/RunPrintJob.h"

namespace fotodesk::ui {

// What became of a receipt, and why it failed in the operator's words: for Incomplete the
// whole message, which starts with "小票可能没有打印完整".
struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    std::string reason;
};

// Prints an order receipt laid out from the data folder's print.ini where print.ini sends
// receipts: straight to its ESC/POS printer when one is set (a cash sale's receipt then opens
// the drawer), else through the printer dialog. Used for the order just saved, "只打印小票"
// and the reprint of a stored order. The ESC/POS printer logs every receipt; here a failed
// job of the printer dialog is logged.
PrintResult PrintOrderReceipt(QWidget* owner, const DataFolder& data, const ReceiptData& receipt);

// Prints an order receipt into a PDF file without asking.
PrintOutcome PrintOrderReceiptToPdf(const DataFolder& data, const ReceiptData& receipt,
                                    const QString& pdfPath);

}  // namespace fotodesk::ui
