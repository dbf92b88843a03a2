#pragma once

#include <array>
#include <string_view>

// print.ini: its section, every key with the value written as a default, and how each key is
// read. The print settings store, the receipts and the settings dialog all use these names.
namespace fotodesk::printini {

inline constexpr std::string_view kSection = "Setting";

enum class KeyKind {
    ProfileInt,        // read as a profile integer; 1 when the key is missing
    HorizontalLength,  // text, 0.1 mm, converted with the horizontal resolution; 0 when missing
    VerticalLength,    // text, 0.1 mm, converted with the vertical resolution; 0 when missing
    Text,              // text; empty when missing
    Font,              // FontSpec text; empty when missing
};

struct Key {
    std::string_view name;
    std::string_view defaultValue;
    KeyKind kind;
};

inline constexpr std::string_view kTitleFontDefault = "120,0,0,0,400,0,0,0,134,3,2,1,49,黑体";
inline constexpr std::string_view kHeaderFontDefault = "105,0,0,0,400,0,0,0,134,3,2,1,2,宋体";
inline constexpr std::string_view kBodyFontDefault = "90,0,0,0,400,0,0,0,134,3,2,1,2,宋体";

inline constexpr Key kPaperWidth{"PaperWidth", "2100", KeyKind::ProfileInt};
inline constexpr Key kPaperHeight{"PaperHeight", "2970", KeyKind::ProfileInt};
inline constexpr Key kPaperDirection{"PaperDirection", "1", KeyKind::ProfileInt};
inline constexpr Key kPaperLeft{"PaperLeft", "20", KeyKind::HorizontalLength};
inline constexpr Key kPaperRight{"PaperRight", "20", KeyKind::HorizontalLength};
inline constexpr Key kPaperTop{"PaperTop", "20", KeyKind::VerticalLength};
inline constexpr Key kPaperBottom{"PaperBottom", "20", KeyKind::VerticalLength};
inline constexpr Key kLinebyLine{"LinebyLine", "5", KeyKind::VerticalLength};
inline constexpr Key kTitlePos{"TitlePos", "0", KeyKind::HorizontalLength};

// The receipt's columns, left to right.
inline constexpr Key kTypeWidth{"TypeWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kProductWidth{"ProductWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kNumWidth{"NumWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kAreaWidth{"AreaWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kPriceWidth{"PriceWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kShuchufeiWidth{"shuchufeiWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kXiangcefeiWidth{"xiangcefeiWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kTotalWidth{"TotalWidth", "200", KeyKind::HorizontalLength};
inline constexpr Key kBakupWidth{"BakupWidth", "200", KeyKind::HorizontalLength};

// Show flags, in receipt order.
inline constexpr Key kBlTile{"blTile", "1", KeyKind::ProfileInt};
inline constexpr Key kBlOrder{"blOrder", "1", KeyKind::ProfileInt};
inline constexpr Key kBlCustom{"blCustom", "1", KeyKind::ProfileInt};
inline constexpr Key kBlSumPayBack{"blSumPayBack", "1", KeyKind::ProfileInt};
inline constexpr Key kBlLine1{"blLine1", "1", KeyKind::ProfileInt};
inline constexpr Key kBlType{"blType", "1", KeyKind::ProfileInt};
inline constexpr Key kBlLine2{"blLine2", "1", KeyKind::ProfileInt};
inline constexpr Key kBlProduct{"blProduct", "1", KeyKind::ProfileInt};
inline constexpr Key kBlLine3{"blLine3", "1", KeyKind::ProfileInt};
inline constexpr Key kBlSumNum{"blSumNum", "1", KeyKind::ProfileInt};
inline constexpr Key kBlSumOff{"blSumOff", "1", KeyKind::ProfileInt};
inline constexpr Key kBlLine4{"blLine4", "1", KeyKind::ProfileInt};
inline constexpr Key kBlSumNPayMoney{"blSumNPayMoney", "1", KeyKind::ProfileInt};
inline constexpr Key kBlYCK{"blYCK", "1", KeyKind::ProfileInt};
inline constexpr Key kBlLine5{"blLine5", "1", KeyKind::ProfileInt};
inline constexpr Key kBlTime{"blTime", "1", KeyKind::ProfileInt};
inline constexpr Key kBlBakuplast{"blBakuplast", "1", KeyKind::ProfileInt};
inline constexpr Key kBlHello{"blHello", "1", KeyKind::ProfileInt};

inline constexpr Key kCustomInfo{"CustomInfo", "晨星后期制作", KeyKind::Text};
inline constexpr Key kEndmsg{"Endmsg", "感谢惠顾！欢迎下次再来！", KeyKind::Text};

// One font per receipt element; slot n is FontFSize<n>.
inline constexpr int kFontSlotCount = 17;
inline constexpr std::array<Key, kFontSlotCount> kFontKeys{{
    {"FontFSize1", kTitleFontDefault, KeyKind::Font},   // title
    {"FontFSize2", kHeaderFontDefault, KeyKind::Font},  // order number
    {"FontFSize3", kHeaderFontDefault, KeyKind::Font},  // customer
    {"FontFSize4", kBodyFontDefault, KeyKind::Font},    // separator 1
    {"FontFSize5", kBodyFontDefault, KeyKind::Font},    // column header row
    {"FontFSize6", kBodyFontDefault, KeyKind::Font},    // separator 2
    {"FontFSize7", kBodyFontDefault, KeyKind::Font},    // order lines
    {"FontFSize8", kBodyFontDefault, KeyKind::Font},    // separator 3
    {"FontFSize9", kBodyFontDefault, KeyKind::Font},    // count and area line
    {"FontFSize10", kBodyFontDefault, KeyKind::Font},   // amounts line
    {"FontFSize11", kBodyFontDefault, KeyKind::Font},   // separator 4
    {"FontFSize12", kBodyFontDefault, KeyKind::Font},   // cash line
    {"FontFSize13", kBodyFontDefault, KeyKind::Font},   // separator 5
    {"FontFSize14", kBodyFontDefault, KeyKind::Font},   // time line
    {"FontFSize15", kBodyFontDefault, KeyKind::Font},   // remark line
    {"FontFSize16", kBodyFontDefault, KeyKind::Font},   // greeting
    {"FontFSize17", kBodyFontDefault, KeyKind::Font},   // deposit balance and total debt
}};

inline constexpr int kColumnCount = 9;

// A receipt column: its width key and the header text printed above it.
struct Column {
    const Key& width;
    std::string_view header;
};

inline constexpr std::array<Column, kColumnCount> kColumns{{
    {kTypeWidth, "加工类型"},
    {kProductWidth, "品名"},
    {kNumWidth, "数量"},
    {kAreaWidth, "面积"},
    {kPriceWidth, "单价"},
    {kShuchufeiWidth, "输出费"},
    {kXiangcefeiWidth, "制作费"},
    {kTotalWidth, "小计"},
    {kBakupWidth, "备注"},
}};

// Every key except the fonts, in the order the defaults are written.
inline constexpr std::array<const Key*, 38> kScalarKeys{{
    &kPaperWidth,      &kPaperHeight,  &kPaperDirection, &kPaperLeft,  &kPaperRight,
    &kPaperTop,        &kPaperBottom,  &kLinebyLine,     &kTitlePos,   &kTypeWidth,
    &kProductWidth,    &kNumWidth,     &kAreaWidth,      &kPriceWidth, &kShuchufeiWidth,
    &kXiangcefeiWidth, &kTotalWidth,   &kBakupWidth,     &kBlTile,     &kBlOrder,
    &kBlCustom,        &kBlSumPayBack, &kBlLine1,        &kBlType,     &kBlLine2,
    &kBlProduct,       &kBlLine3,      &kBlSumNum,       &kBlSumOff,   &kBlLine4,
    &kBlSumNPayMoney,  &kBlYCK,        &kBlLine5,        &kBlTime,     &kBlBakuplast,
    &kBlHello,         &kCustomInfo,   &kEndmsg,
}};

// Paper sizes the settings dialog names; any other pair is "自定义".
struct PaperPreset {
    std::string_view name;
    int width;   // 0.1 mm
    int height;  // 0.1 mm
    bool roll;   // a thermal roll, which a receipt printer prints in characters
};

inline constexpr std::array<PaperPreset, 4> kPaperPresets{{
    {"58mm 热敏纸卷", 580, 1932, true},
    {"80mm 热敏纸卷", 800, 1932, true},
    {"A4纸", 2100, 2970, false},
    {"16开纸", 1840, 2600, false},
}};

// The paper type of every other size; the dialog lists it after the presets.
inline constexpr std::string_view kCustomPaperName = "自定义";

// Section "EscPos": a receipt printer driven directly with its own ESC/POS commands. Files
// without the section print through the desktop's printer dialog as before. Values are texts
// read with their defaults below when missing.
inline constexpr std::string_view kEscPosSection = "EscPos";

// 0: the desktop's printer dialog; 1: straight to the ESC/POS printer.
inline constexpr Key kEscPosMode{"Mode", "0", KeyKind::Text};
// 0: a CUPS queue printed raw; 1: a device file such as /dev/usb/lp0; 2: a network printer.
inline constexpr Key kEscPosConnection{"Connection", "0", KeyKind::Text};
// The queue name, the device file's path, or the network printer as host:port.
inline constexpr Key kEscPosDevice{"Device", "", KeyKind::Text};
// Characters a line: 32 on a 58 mm roll, 48 on an 80 mm one. Missing or out of range: taken
// from the paper width.
inline constexpr Key kEscPosColumns{"Columns", "", KeyKind::Text};
// 0: no cut; 1: full cut; 2: partial cut.
inline constexpr Key kEscPosCut{"Cut", "2", KeyKind::Text};
// 0: no cash drawer; 1: drawer on connector pin 2; 2: on pin 5. It opens after a cash sale.
inline constexpr Key kEscPosCashDrawer{"CashDrawer", "0", KeyKind::Text};
// How the program learns that the printer read the whole receipt. 0: the connection's send
// queue empties and the printer closes it (a network printer) or the device takes the last
// bytes (a device file); any ESC/POS printer does that. 1: the printer answers the real-time
// status query DLE EOT, asked after the receipt; only for printers that answer it.
inline constexpr Key kEscPosStatusQuery{"StatusQuery", "0", KeyKind::Text};

inline constexpr std::array<const Key*, 7> kEscPosKeys{{
    &kEscPosMode,
    &kEscPosConnection,
    &kEscPosDevice,
    &kEscPosColumns,
    &kEscPosCut,
    &kEscPosCashDrawer,
    &kEscPosStatusQuery,
}};

}  // namespace fotodesk::printini
