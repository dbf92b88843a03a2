#include "DepositReceipt.h"

#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "common/ProfileFile.h"

namespace fotodesk {

DepositReceiptSettings DepositReceiptSettings::load(const DataFolder& folder) {
    DepositReceiptSettings settings;
    ProfileFile file(folder.printSettings());
    if (!file.exists()) {
        return settings;
    }
    // A key missing from an existing file keeps its default.
    auto read = [&](const char* key, int fallback) {
        return ReadInt(file.readString("Setting", key, std::to_string(fallback)));
    };
    settings.paperLeft = read("PaperLeft", settings.paperLeft);
    settings.paperRight = read("PaperRight", settings.paperRight);
    settings.paperTop = read("PaperTop", settings.paperTop);
    settings.paperBottom = read("PaperBottom", settings.paperBottom);
    settings.lineGap = read("LinebyLine", settings.lineGap);
    return settings;
}

std::vector<std::string> DepositReceipt::lines(const DepositReceiptData& data) {
    return {
        kTitle,
        "客户名称：" + data.customer,
        "时间：" + data.time,
        "类型：" + data.kind,
        "金额：" + data.amount,
        "预存款余额：" + data.balance,
        "经手人：" + data.handler,
        "备注：" + data.remark,
    };
}

int DepositReceipt::draw(DepositReceiptCanvas& canvas, const DepositReceiptData& data, int left,
                         int top, int bottom, int lineGap) {
    int pages = 1;
    int y = top;
    bool title = true;
    for (const std::string& text : lines(data)) {
        const char* font = title ? kTitleFont : kLineFont;
        title = false;
        const int height = canvas.measureTextHeight(font, text);
        // The page test compares with the rectangle's height, as the order receipt does.
        if (y + height > bottom - top) {
            canvas.newPage();
            ++pages;
            y = top;
        }
        canvas.drawText(font, left, y, text);
        y += lineGap + height;
    }
    return pages;
}

}  // namespace fotodesk
