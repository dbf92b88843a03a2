#pragma once

#include <filesystem>

#include "print/EscPosTransport.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// The start of what the operator is told about a receipt that went out but that the printer
// did not confirm reading in full.
inline constexpr const char* kReceiptMayBeIncomplete = "小票可能没有打印完整";
// What the operator is asked to do about it.
inline constexpr const char* kCheckTheReceipt = "请查看打印出的小票，缺了内容就重新打印。";

// Prints an order receipt on the ESC/POS printer that print.ini sets, laid out from its
// receipt settings; the cash drawer opens when the receipt is of a cash sale and a drawer is
// set. Throws EscPosError with the reason when the printer does not take it, EscPosIncomplete
// with "小票可能没有打印完整：", the cause and what to do when it does not confirm reading all of
// it. Every receipt is logged with its order number, destination, size in bytes and outcome.
void PrintEscPosReceipt(const std::filesystem::path& printIni, const ReceiptData& receipt,
                        const EscPosTimeouts& timeouts = {});

// Opens the cash drawer of the receipt printer that print.ini sets, for change without a
// sale. Throws EscPosError when no drawer is set or the printer does not take the pulse.
void OpenCashDrawer(const std::filesystem::path& printIni, const EscPosTimeouts& timeouts = {});

}  // namespace fotodesk
