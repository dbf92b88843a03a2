#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "print/PrintSettingsKeys.h"

namespace fotodesk {

// The receipt layout of print.ini, converted for one device. Members are named after their
// keys. Lengths are device pixels, except the paper size, which stays in 0.1 mm because the
// printer takes it in that unit.
struct PrintSettings {
    int PaperWidth = 2100;
    int PaperHeight = 2970;
    int PaperDirection = 1;  // non-zero: portrait
    int PaperLeft = 0;
    int PaperRight = 0;
    int PaperTop = 0;
    int PaperBottom = 0;
    int LinebyLine = 0;
    int TitlePos = 0;

    int TypeWidth = 0;
    int ProductWidth = 0;
    int NumWidth = 0;
    int AreaWidth = 0;
    int PriceWidth = 0;
    int shuchufeiWidth = 0;
    int xiangcefeiWidth = 0;
    int TotalWidth = 0;
    int BakupWidth = 0;

    int blTile = 1;
    int blOrder = 1;
    int blCustom = 1;
    int blSumPayBack = 1;
    int blLine1 = 1;
    int blType = 1;
    int blLine2 = 1;
    int blProduct = 1;
    int blLine3 = 1;
    int blSumNum = 1;
    int blSumOff = 1;
    int blLine4 = 1;
    int blSumNPayMoney = 1;
    int blYCK = 1;
    int blLine5 = 1;
    int blTime = 1;
    int blBakuplast = 1;
    int blHello = 1;

    std::string CustomInfo;
    std::string Endmsg;

    // FontFSize1 … FontFSize17 as stored; FontFSize[0] is FontFSize1.
    std::array<std::string, printini::kFontSlotCount> FontFSize;

    int horizontalDpi = 0;
    int verticalDpi = 0;

    bool operator==(const PrintSettings&) const = default;

    // The nine column widths in receipt order (TypeWidth … BakupWidth).
    std::array<int, printini::kColumnCount> columnWidths() const;

    // The stored font text of slot 1 … 17.
    const std::string& fontText(int slot) const { return FontFSize.at(slot - 1); }
};

// A length in 0.1 mm as device pixels: value × dpi / 254, truncated toward zero. Values too
// large for the device are clamped instead of wrapping around.
int TenthsMmToPixels(int tenthsMm, int dpi);

// A paper length as a printer is handed it: 10 mm to 5 m, so a damaged print.ini can neither
// ask for an impossible sheet nor make the settings preview an endless page.
int PaperLengthForPrinter(int tenthsMm);

// Converts the values of print.ini, given as the texts the file stores (flags as "1" or "0"),
// for a device of the given resolutions. Numbers are read as their leading integer.
PrintSettings ConvertPrintSettings(const std::function<std::string(const printini::Key&)>& value,
                                   int horizontalDpi, int verticalDpi);

// Reads print.ini and converts it for a device of the given resolutions. A missing file is
// first created with the defaults, and the record then holds exactly those defaults, also
// when the file could not be written.
PrintSettings LoadPrintSettings(const std::filesystem::path& file, int horizontalDpi,
                                int verticalDpi);

// Writes every key with its default value. False when the file cannot be written.
bool WriteDefaultPrintSettings(const std::filesystem::path& file);

}  // namespace fotodesk
