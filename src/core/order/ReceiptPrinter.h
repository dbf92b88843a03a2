#pragma once

#include "print/ReceiptData.h"

namespace fotodesk {

// Prints one order receipt: the desktop runs the print job with the printer dialog, tests
// record what was asked. A failure may be thrown as std::exception; the order is already
// stored by then.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;
    virtual void print(const ReceiptData& receipt) = 0;
};

}  // namespace fotodesk
