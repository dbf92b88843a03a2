#pragma once

#include <string>
#include <vector>

#include "print/Canvas.h"

namespace fotodesk {

class DataFolder;

// What a deposit receipt prints: the customer and the texts of one movement row.
struct DepositReceiptData {
    std::string customer;
    std::string time;
    std::string kind;
    std::string amount;
    std::string balance;
    std::string handler;
    std::string remark;
    // The customer's own date of the movement, printed under the time when there is one.
    std::string customerDate{};
};

// The margins and line gap the deposit receipt takes from print.ini, in tenths of a
// millimetre.
struct DepositReceiptSettings {
    int paperLeft = 20;
    int paperRight = 20;
    int paperTop = 20;
    int paperBottom = 20;
    int lineGap = 5;

    // Reads the five values from print.ini when it exists; the file is never created.
    static DepositReceiptSettings load(const DataFolder& folder);
};

// The deposit receipt: fixed A4 portrait paper and fonts, seven labelled lines under a title
// (eight when the movement carries the customer's own date).
class DepositReceipt {
public:
    static constexpr const char* kTitle = "预存款交费/退费收据";
    static constexpr const char* kTitleFont = "120,0,0,0,400,0,0,0,134,3,2,1,49,黑体";
    static constexpr const char* kLineFont = "90,0,0,0,400,0,0,0,134,3,2,1,2,宋体";
    static constexpr const char* kNoRowMessage = "请选择要打印的记录";
    static constexpr const char* kCustomerDateLabel = "客户日期：";
    static constexpr int kPaperWidth = 2100;   // tenths of a millimetre
    static constexpr int kPaperHeight = 2970;  // tenths of a millimetre

    // The printed texts, title first.
    static std::vector<std::string> lines(const DepositReceiptData& data);

    // Lays the receipt out from the drawing rectangle's top-left corner in the fixed fonts at
    // the device's vertical resolution; a line that does not fit in the rectangle's height
    // starts a new page. Returns the number of pages.
    static int draw(Canvas& canvas, const DepositReceiptData& data, const DrawRect& rect,
                    int lineGap, int verticalDpi);
};

}  // namespace fotodesk
