#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "print/Canvas.h"
#include "print/DrawOrderReceipt.h"
#include "print/EscPosSettings.h"
#include "print/PrintSettings.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// The paper types the print settings dialog lists: the presets, then "自定义".
inline constexpr int kPaperTypeCount = int(printini::kPaperPresets.size()) + 1;
inline constexpr int kCustomPaperType = kPaperTypeCount - 1;

// The sample receipt page of the settings preview, in screen pixels.
struct PreviewPage {
    int width = 0;
    int height = 0;
    DrawRect rect;           // the page less its margins; the layout starts at its corner
    PrintSettings settings;  // the form's values converted for the screen
};

// What the print settings dialog edits: every key of print.ini as the operator has entered
// it, the paper type, and the rules of its reactions. Values stay as typed; numbers are read
// only when the preview is laid out or the receipt printed.
class PrintSettingsForm {
public:
    // Reads print.ini. A missing file is first written with the defaults, which the form then
    // holds also when the file could not be written.
    explicit PrintSettingsForm(std::filesystem::path file);

    // Texts of the edits: paper size, margins, line gap, title position, column widths, title
    // and greeting.
    const std::string& text(const printini::Key& key) const;
    void setText(const printini::Key& key, std::string text);

    // Show flags.
    bool shown(const printini::Key& flag) const;
    void setShown(const printini::Key& flag, bool shown);

    bool portrait() const;
    void setPortrait(bool portrait);

    // The receipt printer section (printini::kEscPosKeys): its texts as stored, the defaults
    // for missing keys, and the values they make.
    const std::string& escPosText(const printini::Key& key) const;
    void setEscPosText(const printini::Key& key, std::string text);
    EscPosSettings escPos() const;

    // The FontSpec text of slot 1 … 17.
    const std::string& fontText(int slot) const;
    void setFontText(int slot, std::string text);

    // The paper type shown (0 … kCustomPaperType) and its name.
    int paperType() const { return paperType_; }
    static std::string_view PaperTypeName(int type);

    // A preset fills the paper size and its texts, and scales the column widths down in
    // proportion when together they are wider than the paper less its side margins (widths
    // that fit stay as they are); a roll also sets the receipt printer's characters a line.
    // "自定义" keeps the current size.
    void choosePaperType(int type);
    // The size texts can be typed only for "自定义".
    bool paperSizeEditable() const { return paperType_ == kCustomPaperType; }
    // An edit lost the focus: when it holds the paper's width or height, the two size texts,
    // read as integers, become the paper size.
    void finishEdit(const printini::Key& key);
    int paperWidth() const { return paperWidth_; }

    // The preview page for a screen of the given resolutions: the paper turned as the
    // orientation says, at the size the printer will be handed.
    PreviewPage preview(int horizontalDpi, int verticalDpi) const;

    // The fixed receipt the preview lays out, and how its layout differs from printing.
    static const ReceiptData& SampleReceipt();
    static ReceiptLayoutOptions PreviewLayout();

    // Writes every key of both sections. False when the file could not be written completely.
    bool save() const;
    // The same into another file: a trial print.ini that prints the form before it is saved.
    bool saveTo(const std::filesystem::path& file) const;

private:
    void takePaperSize();
    void fitColumnsToPaper();
    size_t indexOf(const printini::Key& key) const;
    size_t escPosIndexOf(const printini::Key& key) const;

    std::filesystem::path file_;
    // One text per key of printini::kScalarKeys; flags and the orientation hold "1" or "0".
    std::array<std::string, printini::kScalarKeys.size()> values_;
    std::array<std::string, printini::kFontSlotCount> fonts_;
    std::array<std::string, printini::kEscPosKeys.size()> escPos_;
    int paperWidth_ = 0;
    int paperHeight_ = 0;
    int paperType_ = kCustomPaperType;
};

}  // namespace fotodesk
