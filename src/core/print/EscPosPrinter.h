#pragma once

#include <filesystem>

#include "print/EscPosTransport.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// Prints an order receipt on the ESC/POS printer that print.ini sets, laid out from its
// receipt settings; the cash drawer opens when the receipt is of a cash sale and a drawer is
// set. Throws EscPosError with the reason when the printer does not take it.
void PrintEscPosReceipt(const std::filesystem::path& printIni, const ReceiptData& receipt,
                        const EscPosTimeouts& timeouts = {});

// Opens the cash drawer of the receipt printer that print.ini sets, for change without a
// sale. Throws EscPosError when no drawer is set or the printer does not take the pulse.
void OpenCashDrawer(const std::filesystem::path& printIni, const EscPosTimeouts& timeouts = {});

}  // namespace fotodesk
