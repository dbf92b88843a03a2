/*
 * Reads the receipt printer section of print.ini into EscPosSettings. Load reads the paper width
 * from the main section and gives FromTexts a lookup that returns each key's stored text.
 * FromTexts checks every number against its enum's range or the column limits, so a damaged value
 * falls back instead of reaching the printer code.
 */
#include "EscPosSettings.h"

#include "common/NumberText.h"
#include "common/ProfileFile.h"

namespace fotodesk {
namespace {

// Widest paper still counted as a narrow roll, in 0.1 mm: a 580 (58 mm) roll gets 32 columns, an
// 800 one 48.
constexpr int kWidestNarrowRoll = 580;

// The enumerator of the stored number, or the fallback when the number names none.
template <typename Enum>
Enum Choice(int value, int last, Enum fallback) {
    // The enumerators must run from 0 to last without gaps for the cast to be valid; for example,
    // a stored cut of 3 with last 2 gives the fallback.
    return value >= 0 && value <= last ? static_cast<Enum>(value) : fallback;
}

}  // namespace

int EscPosSettings::ColumnsForPaperWidth(int paperWidthTenthsMm) {
    return paperWidthTenthsMm <= kWidestNarrowRoll ? 32 : 48;
}

EscPosSettings EscPosSettings::FromTexts(
    const std::function<std::string(const printini::Key&)>& value, int paperWidthTenthsMm) {
    EscPosSettings s;
    // Each fallback here equals the field's initial value in the struct.
    s.mode = Choice(ReadInt(value(printini::kEscPosMode)), 1, ReceiptPrinterMode::Desktop);
    s.connection =
        Choice(ReadInt(value(printini::kEscPosConnection)), 2, EscPosConnection::CupsQueue);
    s.device = value(printini::kEscPosDevice);
    const int columns = ReadInt(value(printini::kEscPosColumns));
    // A count outside kMinColumns to kMaxColumns is taken from the paper width instead.
    s.columns = columns >= kMinColumns && columns <= kMaxColumns
                    ? columns
                    : ColumnsForPaperWidth(paperWidthTenthsMm);
    s.cut = Choice(ReadInt(value(printini::kEscPosCut)), 2, EscPosCut::Partial);
    s.drawer = Choice(ReadInt(value(printini::kEscPosCashDrawer)), 2, CashDrawer::None);
    s.confirmation =
        Choice(ReadInt(value(printini::kEscPosStatusQuery)), 1, EscPosConfirmation::Drained);
    return s;
}

EscPosSettings EscPosSettings::Load(const std::filesystem::path& printIni) {
    ProfileFile profile(printIni);
    // The paper width comes from the main section, with its key's own default parsed as the stored
    // texts are.
    const int paperWidth = profile.readInt(printini::kSection, printini::kPaperWidth.name,
                                           ReadInt(printini::kPaperWidth.defaultValue));
    return FromTexts(
        [&profile](const printini::Key& key) {
            // The profile is captured by reference, which is valid because FromTexts calls the
            // lookup only before Load returns.
            return profile.readString(printini::kEscPosSection, key.name, key.defaultValue);
        },
        paperWidth);
}

}  // namespace fotodesk
