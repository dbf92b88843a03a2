/*
 * Holds every print.ini value as the operator typed it, in three text arrays that run parallel to
 * printini::kScalarKeys, kFontKeys and kEscPosKeys, and looks keys up by name in those tables. The
 * constructor fills the arrays from the file, or from the key defaults when the file is missing.
 * paperWidth_ and paperHeight_ are a cached numeric copy of the size texts: takePaperSize
 * refreshes them on load and in finishEdit, and choosePaperType sets them directly. The fit of the
 * column widths, the preview page and the receipt printer's line width all read this cache, not
 * the texts. preview and saveTo pass the texts on unchanged, for conversion or for writing back.
 */
#include "PrintSettingsForm.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/NumberText.h"
#include "common/ProfileFile.h"
#include "common/ShopNames.h"

namespace fotodesk {
namespace {

using printini::Key;
using printini::KeyKind;

// Matches by name only, so any Key named PaperWidth or PaperHeight counts, whichever table it
// comes from.
bool IsPaperSize(const Key& key) {
    return key.name == printini::kPaperWidth.name || key.name == printini::kPaperHeight.name;
}

// Flags and the orientation are check states: any non-zero number ticks the box.
std::string CheckState(bool ticked) {
    return ticked ? "1" : "0";
}

}  // namespace

PrintSettingsForm::PrintSettingsForm(std::filesystem::path file) : file_(std::move(file)) {
    ProfileFile profile(file_);
    if (!profile.exists()) {
        // The file is created as soon as the dialog opens, so cancelling still leaves the
        // defaults behind; a file that cannot be written leaves them in the form only.
        WriteDefaultPrintSettings(file_);
        for (size_t i = 0; i < values_.size(); ++i) {
            values_[i] = std::string(printini::kScalarKeys[i]->defaultValue);
        }
        for (size_t i = 0; i < fonts_.size(); ++i) {
            fonts_[i] = std::string(printini::kFontKeys[i].defaultValue);
        }
    } else {
        for (size_t i = 0; i < values_.size(); ++i) {
            const Key& key = *printini::kScalarKeys[i];
            if (key.kind != KeyKind::ProfileInt) {
                values_[i] = profile.readString(printini::kSection, key.name, "");
                continue;
            }
            // The fallback of 1 applies to the paper size too, so a file without PaperWidth shows
            // "1". Any other ProfileInt value is reduced to a check state, so blTile=5 becomes
            // "1".
            const int value = profile.readInt(printini::kSection, key.name, 1);
            values_[i] = IsPaperSize(key) ? FormatInt(value) : CheckState(value != 0);
        }
        for (size_t i = 0; i < fonts_.size(); ++i) {
            fonts_[i] = profile.readString(printini::kSection, printini::kFontKeys[i].name, "");
        }
    }
    // Runs in both branches, so the EscPos texts always come from the profile, with each key's
    // default when it is missing.
    for (size_t i = 0; i < escPos_.size(); ++i) {
        const Key& key = *printini::kEscPosKeys[i];
        escPos_[i] = profile.readString(printini::kEscPosSection, key.name, key.defaultValue);
    }
    // Must come before the preset search, because the search compares the cached size and not the
    // texts.
    takePaperSize();
    paperType_ = kCustomPaperType;
    // The loop has no break, so if two presets shared a size the later one would win. For example
    // 800 × 1932 selects type 1, and 2100 × 2970 selects type 2; any other pair leaves the type at
    // custom.
    for (size_t type = 0; type < printini::kPaperPresets.size(); ++type) {
        const printini::PaperPreset& preset = printini::kPaperPresets[type];
        if (preset.width == paperWidth_ && preset.height == paperHeight_) {
            paperType_ = int(type);
        }
    }
}

// Searches the scalar keys only. A font or EscPos key throws here, because those keys live in
// their own arrays.
size_t PrintSettingsForm::indexOf(const Key& key) const {
    for (size_t i = 0; i < printini::kScalarKeys.size(); ++i) {
        if (printini::kScalarKeys[i]->name == key.name) {
            return i;
        }
    }
    throw std::out_of_range("not a key of print.ini: " + std::string(key.name));
}

size_t PrintSettingsForm::escPosIndexOf(const Key& key) const {
    for (size_t i = 0; i < printini::kEscPosKeys.size(); ++i) {
        if (printini::kEscPosKeys[i]->name == key.name) {
            return i;
        }
    }
    throw std::out_of_range("not a receipt printer key: " + std::string(key.name));
}

const std::string& PrintSettingsForm::escPosText(const Key& key) const {
    return escPos_[escPosIndexOf(key)];
}

void PrintSettingsForm::setEscPosText(const Key& key, std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    escPos_[escPosIndexOf(key)] = std::move(text);
}

// Hands over the cached paper width, so a size text that is still being edited has no effect until
// finishEdit.
EscPosSettings PrintSettingsForm::escPos() const {
    return EscPosSettings::FromTexts([this](const Key& key) { return escPosText(key); },
                                     paperWidth_);
}

const std::string& PrintSettingsForm::text(const Key& key) const {
    return values_[indexOf(key)];
}

void PrintSettingsForm::setText(const Key& key, std::string text) {
    // A line break in a pasted text would end the key's line in the file and start another.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    values_[indexOf(key)] = std::move(text);
}

bool PrintSettingsForm::shown(const Key& flag) const {
    return ReadInt(text(flag)) != 0;
}

void PrintSettingsForm::setShown(const Key& flag, bool shown) {
    setText(flag, CheckState(shown));
}

bool PrintSettingsForm::portrait() const {
    return shown(printini::kPaperDirection);
}

void PrintSettingsForm::setPortrait(bool portrait) {
    setShown(printini::kPaperDirection, portrait);
}

// Slots are 1-based; slot 0 or 18 makes at() throw std::out_of_range.
const std::string& PrintSettingsForm::fontText(int slot) const {
    return fonts_.at(size_t(slot - 1));
}

void PrintSettingsForm::setFontText(int slot, std::string text) {
    fonts_.at(size_t(slot - 1)) = std::move(text);
}

// Any index outside the presets, kCustomPaperType included, yields the custom name.
std::string_view PrintSettingsForm::PaperTypeName(int type) {
    if (type >= 0 && type < int(printini::kPaperPresets.size())) {
        return printini::kPaperPresets[size_t(type)].name;
    }
    return printini::kCustomPaperName;
}

void PrintSettingsForm::choosePaperType(int type) {
    // An invalid type leaves both the type and the size untouched.
    if (type < 0 || type >= kPaperTypeCount) {
        return;
    }
    paperType_ = type;
    if (type == kCustomPaperType) {
        return;
    }
    const printini::PaperPreset& preset = printini::kPaperPresets[size_t(type)];
    // The cache has to be set before fitColumnsToPaper, which measures against it rather than
    // against the texts.
    paperWidth_ = preset.width;
    paperHeight_ = preset.height;
    setText(printini::kPaperWidth, FormatInt(preset.width));
    setText(printini::kPaperHeight, FormatInt(preset.height));
    fitColumnsToPaper();
    if (!preset.roll) {
        return;
    }
    // The receipt printer prints as many characters a line as the roll holds.
    setEscPosText(printini::kEscPosColumns,
                  FormatInt(EscPosSettings::ColumnsForPaperWidth(preset.width)));
}

// The room is measured across the sheet as it prints, so in landscape the height is used.
void PrintSettingsForm::fitColumnsToPaper() {
    const int across = portrait() ? paperWidth_ : paperHeight_;
    // The arithmetic is done in long long so that width × room cannot overflow int.
    const long long room = static_cast<long long>(across) - ReadInt(text(printini::kPaperLeft)) -
                           ReadInt(text(printini::kPaperRight));
    long long total = 0;
    for (const printini::Column& column : printini::kColumns) {
        // Negative widths count as 0 in the total, and the scaling loop leaves them unchanged.
        total += std::max(ReadInt(text(column.width)), 0);
    }
    // Example: portrait A4 with margins 20 + 20 gives a room of 2060; nine widths of 200 sum to
    // 1800, which fits, so nothing changes.
    if (room <= 0 || total <= room) {
        return;
    }
    for (const printini::Column& column : printini::kColumns) {
        const int width = ReadInt(text(column.width));
        if (width > 0) {
            // Example: a 58 mm roll gives a room of 580 − 40 = 540, and each width becomes 200 ×
            // 540 / 1800 = 60. The floor of 1 stops a positive column from shrinking to 0.
            setText(column.width, FormatInt(int(std::max(1LL, width * room / total))));
        }
    }
}

void PrintSettingsForm::finishEdit(const Key& key) {
    if (IsPaperSize(key)) {
        takePaperSize();
    }
}

void PrintSettingsForm::takePaperSize() {
    paperWidth_ = ReadInt(text(printini::kPaperWidth));
    paperHeight_ = ReadInt(text(printini::kPaperHeight));
}

PreviewPage PrintSettingsForm::preview(int horizontalDpi, int verticalDpi) const {
    PreviewPage page;
    page.settings = ConvertPrintSettings(
        [this](const Key& key) -> std::string {
            // Font keys are answered from fonts_ because text() would throw for them; every other
            // key goes through text().
            if (key.kind == KeyKind::Font) {
                for (size_t i = 0; i < fonts_.size(); ++i) {
                    if (printini::kFontKeys[i].name == key.name) {
                        return fonts_[i];
                    }
                }
            }
            return text(key);
        },
        horizontalDpi, verticalDpi);
    // The page is as large as the sheet the printer gets, turned as it will print.
    int across = PaperLengthForPrinter(paperWidth_);
    int down = PaperLengthForPrinter(paperHeight_);
    if (!portrait()) {
        std::swap(across, down);
    }
    page.width = TenthsMmToPixels(across, horizontalDpi);
    page.height = TenthsMmToPixels(down, verticalDpi);
    const PrintSettings& s = page.settings;
    // The margins here are the converted pixel values. The right and bottom margins are subtracted
    // from the page edges to give the far corner.
    page.rect =
        DrawRect{s.PaperLeft, s.PaperTop, page.width - s.PaperRight, page.height - s.PaperBottom};
    return page;
}

const ReceiptData& PrintSettingsForm::SampleReceipt() {
    // Built once, on the first call, and shared by every later call.
    static const ReceiptData sample = [] {
        ReceiptData data;
        data.orderNumber = "1000001";
        data.customer = kWalkInCustomerShown;
        data.countAndAreaLine = "总数:15   总面积:0";
        data.amountsLine = "金额:10.5  优惠:0  应收:10.5";
        data.cashLine = "收现:11  找零:0.5";
        data.balanceLine = "预存款余额:0  欠款总额:0";
        data.timeLine = "时间:2011-6-12";
        data.remarkLine = "备注:";
        return data;
    }();
    return sample;
}

ReceiptLayoutOptions PrintSettingsForm::PreviewLayout() {
    ReceiptLayoutOptions options;
    options.pageBreaks = false;
    options.separatorsAsText = true;
    options.rows = std::vector<ReceiptRow>{
        {"数码", "数码冲印-5寸", "15", "", "0.7", "11.5", "12", "10.5", "备注.."}};
    return options;
}

bool PrintSettingsForm::save() const {
    return saveTo(file_);
}

// Keys are written in table order: scalars first, then fonts, then the EscPos section. The texts
// are written exactly as held, without reading them as numbers.
bool PrintSettingsForm::saveTo(const std::filesystem::path& file) const {
    std::vector<ProfileFile::KeyValue> keyValues;
    for (size_t i = 0; i < values_.size(); ++i) {
        keyValues.emplace_back(printini::kScalarKeys[i]->name, values_[i]);
    }
    for (size_t i = 0; i < fonts_.size(); ++i) {
        keyValues.emplace_back(printini::kFontKeys[i].name, fonts_[i]);
    }
    std::vector<ProfileFile::KeyValue> printer;
    for (size_t i = 0; i < escPos_.size(); ++i) {
        printer.emplace_back(printini::kEscPosKeys[i]->name, escPos_[i]);
    }
    ProfileFile profile(file);
    // && short-circuits, so the EscPos section is not written when the Setting section fails.
    return profile.writeStrings(printini::kSection, keyValues) &&
           profile.writeStrings(printini::kEscPosSection, printer);
}

}  // namespace fotodesk
