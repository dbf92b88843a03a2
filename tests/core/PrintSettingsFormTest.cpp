/*
 * Checks PrintSettingsForm, the editable form of the print layout file, against files seeded
 * through ProfileFile. A form is built on a path and reads the file, or writes the defaults when
 * it is missing. It then holds each value as text. choosePaperType, setPortrait, setText,
 * finishEdit and the EscPos setters change those texts, preview turns them into PrintSettings and
 * a page at given resolutions, and save writes them back. Each case uses its own TempFolder, so no
 * file is shared between cases.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "common/ProfileFile.h"
#include "print/PrintSettingsForm.h"

namespace fotodesk {
namespace {

namespace ini = printini;

// Writes each pair into the layout section through one ProfileFile, so a test can seed only the
// keys it needs and leave the rest missing.
void WriteKeys(const std::filesystem::path& file,
               const std::vector<std::pair<const char*, const char*>>& keys) {
    ProfileFile profile(file);
    for (const auto& [key, value] : keys) {
        profile.writeString(ini::kSection, key, value);
    }
}

TEST(PrintSettingsForm, MissingFileIsWrittenAtOnceAndTheFormHoldsTheDefaults) {
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    // The constructor writes the missing file before anything else is called.
    PrintSettingsForm form(file);

    // Written before anything is confirmed, so cancelling leaves the defaults behind.
    ASSERT_TRUE(std::filesystem::exists(file));
    // The written file loads the same as one that does not exist, so it holds exactly the
    // defaults.
    EXPECT_EQ(LoadPrintSettings(file, 254, 254), LoadPrintSettings(dir / "other.ini", 254, 254));
    EXPECT_EQ(form.paperType(), 2);  // A4纸
    // Only the custom paper type lets the size be typed; A4 fixes it.
    EXPECT_FALSE(form.paperSizeEditable());
    EXPECT_TRUE(form.portrait());
    EXPECT_EQ(form.text(ini::kPaperLeft), "20");
    EXPECT_EQ(form.text(ini::kTotalWidth), "200");
    EXPECT_TRUE(form.shown(ini::kBlYCK));
    EXPECT_EQ(form.fontText(1), ini::kTitleFontDefault);
    // The greeting shown is the one the file holds, so the preview matches the printed receipt.
    EXPECT_EQ(form.text(ini::kEndmsg), "感谢惠顾！欢迎下次再来！");
}

TEST(PrintSettingsForm, ExistingFileFillsTheFormAsStored) {
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    WriteKeys(file, {{"PaperWidth", "580"},
                     {"PaperHeight", "1932"},
                     {"PaperDirection", "0"},
                     {"PaperLeft", " 15x"},
                     {"blOrder", "0"},
                     {"blTime", "7"},
                     {"CustomInfo", "明图影楼"},
                     {"FontFSize2", "110,0,0,0,700,0,0,0,134,3,2,1,2,Noto Sans CJK SC"}});
    PrintSettingsForm form(file);

    // 580 by 1932 matches the first preset exactly.
    EXPECT_EQ(form.paperType(), 0);  // 58mm 热敏纸卷
    EXPECT_FALSE(form.portrait());
    EXPECT_EQ(form.text(ini::kPaperLeft), "15x");  // as stored, blanks trimmed by the file
    EXPECT_EQ(form.text(ini::kPaperRight), "");    // missing
    EXPECT_FALSE(form.shown(ini::kBlOrder));
    EXPECT_TRUE(form.shown(ini::kBlTime));   // any non-zero number ticks
    EXPECT_TRUE(form.shown(ini::kBlHello));  // missing flags count as 1
    EXPECT_EQ(form.text(ini::kCustomInfo), "明图影楼");
    EXPECT_EQ(form.fontText(2), "110,0,0,0,700,0,0,0,134,3,2,1,2,Noto Sans CJK SC");
    EXPECT_EQ(form.fontText(3), "");
}

// The type matches a preset only when both numbers are equal to it. Swapped, square, non-numeric
// or out-of-range sizes all fall back to type 4, the custom one.
TEST(PrintSettingsForm, PaperTypeFollowsTheStoredSize) {
    struct Case {
        const char* width;
        const char* height;
        int type;
    } cases[] = {
        {"580", "1932", 0}, {"800", "1932", 1},  {"2100", "2970", 2}, {"1840", "2600", 3},
        {"1932", "580", 4}, {"1000", "1000", 4}, {"abc", "", 4},      {"100000", "-50", 4},
    };
    for (const Case& c : cases) {
        testing::TempFolder dir;
        WriteKeys(dir / "print.ini", {{"PaperWidth", c.width}, {"PaperHeight", c.height}});
        PrintSettingsForm form(dir / "print.ini");
        EXPECT_EQ(form.paperType(), c.type) << c.width << "x" << c.height;
        // The size can be edited exactly when the type is the custom one.
        EXPECT_EQ(form.paperSizeEditable(), c.type == kCustomPaperType);
    }
}

TEST(PrintSettingsForm, ChoosingAPaperTypeFillsTheSizeOrKeepsIt) {
    testing::TempFolder dir;
    WriteKeys(dir / "print.ini", {{"PaperWidth", "1000"}, {"PaperHeight", "1500"}});
    PrintSettingsForm form(dir / "print.ini");
    ASSERT_EQ(form.paperType(), kCustomPaperType);

    const std::pair<int, std::pair<const char*, const char*>> presets[] = {
        {0, {"580", "1932"}}, {1, {"800", "1932"}}, {2, {"2100", "2970"}}, {3, {"1840", "2600"}}};
    for (const auto& [type, size] : presets) {
        form.choosePaperType(type);
        EXPECT_EQ(form.text(ini::kPaperWidth), size.first);
        EXPECT_EQ(form.text(ini::kPaperHeight), size.second);
        EXPECT_FALSE(form.paperSizeEditable());
    }
    form.choosePaperType(kCustomPaperType);
    EXPECT_TRUE(form.paperSizeEditable());
    // The last preset set 1840, and choosing custom keeps that.
    EXPECT_EQ(form.paperWidth(), 1840);  // 自定义 keeps the current size
    EXPECT_EQ(form.PaperTypeName(kCustomPaperType), "自定义");

    // Typed sizes count once the edit is left, and other edits do not take them.
    form.setText(ini::kPaperWidth, "700");
    // Leaving another edit does not take the typed width, so paperWidth still reports 1840.
    form.finishEdit(ini::kPaperLeft);
    EXPECT_EQ(form.paperWidth(), 1840);
    form.finishEdit(ini::kPaperWidth);
    EXPECT_EQ(form.paperWidth(), 700);
}

TEST(PrintSettingsForm, APresetScalesColumnsThatDoNotFitItsPaper) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        int paperType;
        bool landscape;
        std::vector<const char*> widths;  // TypeWidth … BakupWidth afterwards
    } cases[] = {
        // Nine columns of 200 on 540 between the margins of a 58 mm roll: 60 each.
        {"defaults on 58mm", {}, 0, false, {"60", "60", "60", "60", "60", "60", "60", "60", "60"}},
        {"defaults on 80mm", {}, 1, false, {"84", "84", "84", "84", "84", "84", "84", "84", "84"}},
        // 1800 fits A4 (2060) and just fits 16开 (1800): unchanged.
        {"defaults on A4",
         {},
         2,
         false,
         {"200", "200", "200", "200", "200", "200", "200", "200", "200"}},
        {"defaults on 16开",
         {},
         3,
         false,
         {"200", "200", "200", "200", "200", "200", "200", "200", "200"}},
        // Hidden columns stay hidden and take no room; texts that are no number read as 0.
        {"hidden columns",
         {{"TypeWidth", "0"}, {"AreaWidth", "-5"}, {"BakupWidth", "abc"}, {"ProductWidth", "400"}},
         0,
         false,
         {"0", "154", "77", "-5", "77", "77", "77", "77", "abc"}},
        // Columns that fit (here exactly the 540) stay as the operator set them.
        {"fitting columns",
         {{"TypeWidth", "0"},
          {"AreaWidth", "0"},
          {"shuchufeiWidth", "0"},
          {"xiangcefeiWidth", "0"},
          {"BakupWidth", "0"},
          {"NumWidth", "100"},
          {"PriceWidth", "100"},
          {"TotalWidth", "140"}},
         0,
         false,
         {"0", "200", "100", "0", "100", "0", "0", "140", "0"}},
        // Turned, a roll is 1932 across: the defaults fit.
        {"landscape 58mm",
         {},
         0,
         true,
         {"200", "200", "200", "200", "200", "200", "200", "200", "200"}},
        // Wider margins leave less room: 580 − 100 − 100 = 380 for 1800.
        {"wide margins",
         {{"PaperLeft", "100"}, {"PaperRight", "100"}},
         0,
         false,
         {"42", "42", "42", "42", "42", "42", "42", "42", "42"}},
    };
    for (const Case& c : cases) {
        testing::TempFolder dir;
        WriteDefaultPrintSettings(dir / "print.ini");
        WriteKeys(dir / "print.ini", c.keys);
        PrintSettingsForm form(dir / "print.ini");
        // The direction is set before the paper, so the scaling uses the width across the turned
        // paper.
        form.setPortrait(!c.landscape);
        form.choosePaperType(c.paperType);
        std::vector<std::string> widths;
        for (const ini::Column& column : ini::kColumns) {
            widths.push_back(form.text(column.width));
        }
        EXPECT_EQ(widths, std::vector<std::string>(c.widths.begin(), c.widths.end())) << c.name;
    }
}

TEST(PrintSettingsForm, ReceiptPrinterSectionIsEditedAndSavedBesideTheLayout) {
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    {
        PrintSettingsForm form(file);
        // A new file has the default receipt printer settings, with its cut setting at 2.
        EXPECT_EQ(form.escPos(), EscPosSettings{}) << "a new file prints through the dialog";
        EXPECT_EQ(form.escPosText(ini::kEscPosCut), "2");
        // Choosing a roll sets the characters per line: 32 for 58 mm and 48 for 80 mm.
        form.choosePaperType(0);
        EXPECT_EQ(form.escPos().columns, 32) << "a 58 mm roll holds 32 characters";
        form.choosePaperType(1);
        EXPECT_EQ(form.escPosText(ini::kEscPosColumns), "48");
        form.choosePaperType(2);  // A4 is no roll: the line stays
        EXPECT_EQ(form.escPosText(ini::kEscPosColumns), "48");
        form.setEscPosText(ini::kEscPosMode, "1");
        form.setEscPosText(ini::kEscPosConnection, "2");
        // The device text has a line break and a section header in it; the saved file shows both
        // flattened into spaces.
        form.setEscPosText(ini::kEscPosDevice, "192.168.1.100:9100\r\n[Setting]");
        form.setEscPosText(ini::kEscPosCashDrawer, "1");
        ASSERT_TRUE(form.save());
    }
    ProfileFile profile(file);
    EXPECT_EQ(profile.readString("EscPos", "Mode", "?"), "1");
    EXPECT_EQ(profile.readString("EscPos", "Device", "?"), "192.168.1.100:9100  [Setting]");
    // The layout is saved in the same file as the printer section.
    EXPECT_EQ(profile.readString("Setting", "PaperWidth", "?"), "2100");
    const EscPosSettings printer = EscPosSettings::Load(file);
    EXPECT_TRUE(printer.usesEscPos());
    EXPECT_EQ(printer.connection, EscPosConnection::Network);
    EXPECT_EQ(printer.columns, 48);
    EXPECT_EQ(printer.drawer, CashDrawer::Pin2);
    // A form opened again reads back the same printer settings.
    EXPECT_EQ(PrintSettingsForm(file).escPos(), printer);
}

TEST(PrintSettingsForm, PreviewPageHasThePapersSizeTurnedAsItPrints) {
    testing::TempFolder dir;
    PrintSettingsForm form(dir / "print.ini");
    form.choosePaperType(0);
    // The arguments are the horizontal and vertical resolution: the width stays 580 at 254, while
    // the height 1932 halves to 966 at 127.
    PreviewPage page = form.preview(254, 127);
    EXPECT_EQ(page.width, 580);
    EXPECT_EQ(page.height, 966);
    // Margins of 2 mm and a gap of 0.5 mm, at the screen's resolutions.
    EXPECT_EQ(page.rect, (DrawRect{20, 10, 560, 956}));
    // The gap itself is read from the file's settings as 2.
    EXPECT_EQ(page.settings.LinebyLine, 2);

    // A4 chosen while 横向 is ticked shows a landscape page at once.
    form.setPortrait(false);
    form.choosePaperType(2);
    // Turned, width and height swap: 2970 by 2100.
    page = form.preview(254, 254);
    EXPECT_EQ(page.width, 2970);
    EXPECT_EQ(page.height, 2100);
}

TEST(PrintSettingsForm, PreviewOfAbsurdValuesStaysAPrintablePage) {
    struct Case {
        const char* size;
        int pixels;  // at 254 dpi, one pixel per 0.1 mm
    } cases[] = {{"0", 100}, {"-50", 100}, {"abc", 100}, {"100000", 50000}, {"99999999999", 50000}};
    for (const Case& c : cases) {
        testing::TempFolder dir;
        PrintSettingsForm form(dir / "print.ini");
        form.choosePaperType(kCustomPaperType);
        form.setText(ini::kPaperWidth, c.size);
        form.setText(ini::kPaperHeight, c.size);
        form.setText(ini::kPaperTop, c.size);
        // Both width and height come out bounded in the preview, though only the height edit is
        // finished here.
        form.finishEdit(ini::kPaperHeight);
        PreviewPage page = form.preview(254, 254);
        EXPECT_EQ(page.width, c.pixels) << c.size;
        EXPECT_EQ(page.height, c.pixels) << c.size;
    }
}

TEST(PrintSettingsForm, PreviewTakesEveryValueOfTheForm) {
    testing::TempFolder dir;
    PrintSettingsForm form(dir / "print.ini");
    form.setText(ini::kTotalWidth, "0");
    // This reads as 0, while ProductWidth keeps its default of 200.
    form.setText(ini::kTypeWidth, "abc");  // reads as 0
    form.setText(ini::kCustomInfo, "明图影楼");
    // An unticked flag is 0; flags left alone stay 1, as blOrder shows below.
    form.setShown(ini::kBlSumPayBack, false);
    form.setFontText(1, "160,0,0,0,700,0,0,0,134,3,2,1,2,Noto Sans CJK SC");
    const PrintSettings s = form.preview(254, 254).settings;
    EXPECT_EQ(s.TotalWidth, 0);
    EXPECT_EQ(s.TypeWidth, 0);
    EXPECT_EQ(s.ProductWidth, 200);
    EXPECT_EQ(s.CustomInfo, "明图影楼");
    EXPECT_EQ(s.blSumPayBack, 0);
    EXPECT_EQ(s.blOrder, 1);
    EXPECT_EQ(s.fontText(1), "160,0,0,0,700,0,0,0,134,3,2,1,2,Noto Sans CJK SC");
}

TEST(PrintSettingsForm, SaveWritesEveryKeyAsEntered) {
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    {
        PrintSettingsForm form(file);
        // Choosing the 58 mm roll stores 580 by 1932, which the loaded settings confirm below.
        form.choosePaperType(0);
        form.setPortrait(false);
        form.setText(ini::kPaperLeft, "abc");
        form.setText(ini::kTotalWidth, "0");
        // The pasted line breaks are stored as spaces, so the header and key stay inside Endmsg.
        form.setText(ini::kEndmsg, "欢迎\r\n[Setting]\r\nPaperWidth=5");
        form.setShown(ini::kBlHello, false);
        form.setFontText(5, "100,0,0,0,400,1,0,0,134,3,2,1,2,Noto Serif CJK SC");
        ASSERT_TRUE(form.save());
    }
    ProfileFile profile(file);
    // Texts are saved as typed; they are read as numbers only when the settings are loaded.
    EXPECT_EQ(profile.readString("Setting", "PaperLeft", "?"), "abc");  // stored as typed
    EXPECT_EQ(profile.readString("Setting", "PaperDirection", "?"), "0");
    EXPECT_EQ(profile.readString("Setting", "blHello", "?"), "0");
    // Flags that were not changed are saved as 1.
    EXPECT_EQ(profile.readString("Setting", "blTile", "?"), "1");
    EXPECT_EQ(profile.readString("Setting", "FontFSize5", "?"),
              "100,0,0,0,400,1,0,0,134,3,2,1,2,Noto Serif CJK SC");
    // A pasted line break cannot add keys to the file.
    EXPECT_EQ(profile.readString("Setting", "Endmsg", "?"), "欢迎  [Setting]  PaperWidth=5");

    const PrintSettings printed = LoadPrintSettings(file, 254, 254);
    EXPECT_EQ(printed.PaperWidth, 580);
    EXPECT_EQ(printed.PaperHeight, 1932);
    // Loading reads the stored abc as 0.
    EXPECT_EQ(printed.PaperLeft, 0);  // non-numeric text reads as 0
    EXPECT_EQ(printed.TotalWidth, 0);
    EXPECT_EQ(printed.blHello, 0);

    // Opened again, the form shows what was saved.
    PrintSettingsForm again(file);
    EXPECT_EQ(again.paperType(), 0);
    EXPECT_FALSE(again.portrait());
    EXPECT_EQ(again.text(ini::kPaperLeft), "abc");
}

TEST(PrintSettingsForm, UnwritableFileIsReportedAndTheFormKeepsItsValues) {
    // A folder in the file's place cannot be replaced by anyone, root included.
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    // A folder stands where the file should be, so neither the constructor nor save can write it.
    std::filesystem::create_directory(file);
    PrintSettingsForm form(file);
    // The form still opens with the defaults even though nothing could be written.
    EXPECT_EQ(form.text(ini::kPaperWidth), "2100");  // the defaults, in the form only
    EXPECT_EQ(form.paperType(), 2);
    form.setText(ini::kPaperLeft, "50");
    EXPECT_FALSE(form.save());
    // A failed save keeps the typed value in the form and leaves the folder in place.
    EXPECT_EQ(form.text(ini::kPaperLeft), "50");
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
}  // namespace fotodesk
