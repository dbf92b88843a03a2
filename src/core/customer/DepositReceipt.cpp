#include "DepositReceipt.h"

#include "print/FontSpec.h"
#include "print/PrintSettingsKeys.h"
#include "print/WrapText.h"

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
    auto read = [&](const printini::Key& key, int fallback) {
        return ReadInt(file.readString(printini::kSection, key.name, std::to_string(fallback)));
    };
    settings.paperLeft = read(printini::kPaperLeft, settings.paperLeft);
    settings.paperRight = read(printini::kPaperRight, settings.paperRight);
    settings.paperTop = read(printini::kPaperTop, settings.paperTop);
    settings.paperBottom = read(printini::kPaperBottom, settings.paperBottom);
    settings.lineGap = read(printini::kLinebyLine, settings.lineGap);
    return settings;
}

std::vector<std::string> DepositReceipt::lines(const DepositReceiptData& data) {
    std::vector<std::string> lines = {
        kTitle,
        "客户名称：" + data.customer,
        "时间：" + data.time,
        "类型：" + data.kind,
        "金额：" + data.amount,
        "预存款余额：" + data.balance,
        "经手人：" + data.handler,
        "备注：" + data.remark,
    };
    if (!data.customerDate.empty()) {
        lines.insert(lines.begin() + 3, kCustomerDateLabel + data.customerDate);
    }
    return lines;
}

int DepositReceipt::draw(Canvas& canvas, const DepositReceiptData& data, const DrawRect& rect,
                         int lineGap, int verticalDpi) {
    const FontSpec titleFont = ParseFontSpec(kTitleFont, verticalDpi);
    const FontSpec lineFont = ParseFontSpec(kLineFont, verticalDpi);
    int pages = 1;
    int y = rect.top;
    bool title = true;
    const int room = rect.right - rect.left;
    for (const std::string& text : lines(data)) {
        const FontSpec& font = title ? titleFont : lineFont;
        title = false;
        // A long name or remark goes on in further lines within the paper's width, as the
        // order receipt's cells do; margins wider than the paper leave the text one line.
        const std::vector<std::string> parts =
            room <= 0 ? std::vector<std::string>{text}
                      : WrapText(text, room, [&](std::string_view part) {
                            return canvas.measure(std::string(part), font).width;
                        });
        for (const std::string& part : parts) {
            const int height = canvas.measure(part, font).height;
            // The page test compares with the rectangle's height, as the order receipt does.
            if (y + height > rect.bottom - rect.top) {
                canvas.newPage();
                ++pages;
                y = rect.top;
            }
            canvas.drawText(rect.left, y, part, font);
            y += lineGap + height;
        }
    }
    return pages;
}

}  // namespace fotodesk
