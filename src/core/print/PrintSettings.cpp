/*
 * Builds PrintSettings from print.ini's keys. A table binds each integer key to its member, and
 * one converter reads every key through a pair of callbacks, so the stored file, the defaults and
 * a caller's strings all go through the same conversion. Lengths stored in tenths of a millimetre
 * become pixels at the horizontal or vertical resolution, and text and font keys are kept as
 * strings. Loading writes the defaults when the file is missing.
 */
#include "PrintSettings.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "common/NumberText.h"
#include "common/ProfileFile.h"

namespace fotodesk {
namespace {

// Paper length bounds handed to the printer, in tenths of a millimetre: 10 mm to 5 m.
constexpr int kMinPaperTenthsMm = 100;
constexpr int kMaxPaperTenthsMm = 50000;

using printini::Key;
using printini::KeyKind;

// Pairs a key with the int member it fills, through a pointer to member, so Convert walks one
// table instead of naming each member.
struct IntBinding {
    const Key& key;
    int PrintSettings::*member;
};

// Adding a key means raising the count; because each binding holds a reference, an array given
// fewer entries than its size does not compile.
const std::array<IntBinding, 36> kIntBindings{{
    {printini::kPaperWidth, &PrintSettings::PaperWidth},
    {printini::kPaperHeight, &PrintSettings::PaperHeight},
    {printini::kPaperDirection, &PrintSettings::PaperDirection},
    {printini::kPaperLeft, &PrintSettings::PaperLeft},
    {printini::kPaperRight, &PrintSettings::PaperRight},
    {printini::kPaperTop, &PrintSettings::PaperTop},
    {printini::kPaperBottom, &PrintSettings::PaperBottom},
    {printini::kLinebyLine, &PrintSettings::LinebyLine},
    {printini::kTitlePos, &PrintSettings::TitlePos},
    {printini::kTypeWidth, &PrintSettings::TypeWidth},
    {printini::kProductWidth, &PrintSettings::ProductWidth},
    {printini::kNumWidth, &PrintSettings::NumWidth},
    {printini::kAreaWidth, &PrintSettings::AreaWidth},
    {printini::kPriceWidth, &PrintSettings::PriceWidth},
    {printini::kShuchufeiWidth, &PrintSettings::shuchufeiWidth},
    {printini::kXiangcefeiWidth, &PrintSettings::xiangcefeiWidth},
    {printini::kTotalWidth, &PrintSettings::TotalWidth},
    {printini::kBakupWidth, &PrintSettings::BakupWidth},
    {printini::kBlTile, &PrintSettings::blTile},
    {printini::kBlOrder, &PrintSettings::blOrder},
    {printini::kBlCustom, &PrintSettings::blCustom},
    {printini::kBlSumPayBack, &PrintSettings::blSumPayBack},
    {printini::kBlLine1, &PrintSettings::blLine1},
    {printini::kBlType, &PrintSettings::blType},
    {printini::kBlLine2, &PrintSettings::blLine2},
    {printini::kBlProduct, &PrintSettings::blProduct},
    {printini::kBlLine3, &PrintSettings::blLine3},
    {printini::kBlSumNum, &PrintSettings::blSumNum},
    {printini::kBlSumOff, &PrintSettings::blSumOff},
    {printini::kBlLine4, &PrintSettings::blLine4},
    {printini::kBlSumNPayMoney, &PrintSettings::blSumNPayMoney},
    {printini::kBlYCK, &PrintSettings::blYCK},
    {printini::kBlLine5, &PrintSettings::blLine5},
    {printini::kBlTime, &PrintSettings::blTime},
    {printini::kBlBakuplast, &PrintSettings::blBakuplast},
    {printini::kBlHello, &PrintSettings::blHello},
}};

// Where the values come from: the file, or the defaults when there is no file.
struct ValueSource {
    // profileInt gives an integer key's value directly; text gives a key's raw string, from which
    // the length keys are read.
    std::function<int(const Key&)> profileInt;
    std::function<std::string(const Key&)> text;
};

PrintSettings Convert(const ValueSource& source, int horizontalDpi, int verticalDpi) {
    PrintSettings settings;
    settings.horizontalDpi = horizontalDpi;
    settings.verticalDpi = verticalDpi;
    for (const IntBinding& binding : kIntBindings) {
        int& value = settings.*binding.member;
        // The key's kind picks the conversion; a Text or Font key in this table leaves its member
        // as PrintSettings initializes it.
        switch (binding.key.kind) {
            case KeyKind::ProfileInt:
                value = source.profileInt(binding.key);
                break;
            case KeyKind::HorizontalLength:
                // Example: 800 tenths of a millimetre (80 mm) at 203 dpi gives 800 × 203 / 254 =
                // 639 pixels, truncated.
                value = TenthsMmToPixels(ReadInt(source.text(binding.key)), horizontalDpi);
                break;
            case KeyKind::VerticalLength:
                value = TenthsMmToPixels(ReadInt(source.text(binding.key)), verticalDpi);
                break;
            case KeyKind::Text:
            case KeyKind::Font:
                break;
        }
    }
    settings.CustomInfo = source.text(printini::kCustomInfo);
    settings.Endmsg = source.text(printini::kEndmsg);
    for (int i = 0; i < printini::kFontSlotCount; ++i) {
        settings.FontFSize[i] = source.text(printini::kFontKeys[i]);
    }
    return settings;
}

}  // namespace

std::array<int, printini::kColumnCount> PrintSettings::columnWidths() const {
    return {TypeWidth,      ProductWidth,    NumWidth,   AreaWidth, PriceWidth,
            shuchufeiWidth, xiangcefeiWidth, TotalWidth, BakupWidth};
}

int TenthsMmToPixels(int tenthsMm, int dpi) {
    // The product is formed in 64 bits, so a large length times the resolution cannot overflow
    // before the division; the division truncates toward zero, so -5 at 203 dpi gives -3.
    long long pixels = static_cast<long long>(tenthsMm) * dpi / 254;
    if (pixels > INT_MAX) {
        return INT_MAX;
    }
    if (pixels < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(pixels);
}

int PaperLengthForPrinter(int tenthsMm) {
    // Example: 50 becomes 100 and 60000 becomes 50000; lengths inside the range pass unchanged.
    return std::clamp(tenthsMm, kMinPaperTenthsMm, kMaxPaperTenthsMm);
}

PrintSettings ConvertPrintSettings(const std::function<std::string(const printini::Key&)>& value,
                                   int horizontalDpi, int verticalDpi) {
    // Every integer key, ProfileInt ones included, is read from its text with ReadInt, so a caller
    // supplies only strings.
    ValueSource texts{
        [&value](const Key& key) { return ReadInt(value(key)); },
        value,
    };
    return Convert(texts, horizontalDpi, verticalDpi);
}

PrintSettings LoadPrintSettings(const std::filesystem::path& file, int horizontalDpi,
                                int verticalDpi) {
    ProfileFile profile(file);
    if (!profile.exists()) {
        // A file that cannot be written still prints with the defaults; the next reader tries
        // to create it again.
        WriteDefaultPrintSettings(file);
        // The defaults are converted from each key's default text, the same path a caller's
        // strings take, rather than read back from the file just written.
        return ConvertPrintSettings([](const Key& key) { return std::string(key.defaultValue); },
                                    horizontalDpi, verticalDpi);
    }
    // A ProfileInt key absent from the stored file reads as 1 rather than its default text; any
    // other absent key reads as an empty string.
    ValueSource stored{
        [&profile](const Key& key) { return profile.readInt(printini::kSection, key.name, 1); },
        [&profile](const Key& key) { return profile.readString(printini::kSection, key.name, ""); },
    };
    return Convert(stored, horizontalDpi, verticalDpi);
}

bool WriteDefaultPrintSettings(const std::filesystem::path& file) {
    // Whatever else an existing file holds stays; only the keys of the store are set.
    std::vector<ProfileFile::KeyValue> keyValues;
    for (const Key* key : printini::kScalarKeys) {
        keyValues.emplace_back(key->name, key->defaultValue);
    }
    for (const Key& key : printini::kFontKeys) {
        keyValues.emplace_back(key.name, key.defaultValue);
    }
    return ProfileFile(file).writeStrings(printini::kSection, keyValues);
}

}  // namespace fotodesk
