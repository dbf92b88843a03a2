/*
 * Checks how print.ini becomes a PrintSettings. LoadPrintSettings writes the defaults in GBK with
 * CR LF when the file is missing, and reads an existing file without touching it. Margins and
 * column widths go from tenths of a millimetre to device pixels at the given dpi, and texts are
 * cut at 259 GBK bytes. The FontSpec tests turn the comma-separated font text of a slot into
 * device fields and back, using the slot's default for damaged parts. ComputeDrawingRect raises
 * the margins to the printer's unprintable border and returns the rectangle in printable-area
 * coordinates.
 */
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TempFolder.h"
#include "common/Gbk.h"
#include "common/ProfileFile.h"
#include "print/ComputeDrawingRect.h"
#include "print/FontSpec.h"
#include "print/PrintSettings.h"

namespace fotodesk {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Every value the defaults give at 600 dpi.
void ExpectDefaultsAt600Dpi(const PrintSettings& s) {
    // Paper sizes stay in tenths of a millimetre, while margins become pixels: 20 tenths × 600 /
    // 254 = 47.24, truncated to 47.
    EXPECT_EQ(s.PaperWidth, 2100);
    EXPECT_EQ(s.PaperHeight, 2970);
    EXPECT_EQ(s.PaperDirection, 1);
    EXPECT_EQ(s.PaperLeft, 47);  // 2 mm
    EXPECT_EQ(s.PaperRight, 47);
    EXPECT_EQ(s.PaperTop, 47);
    EXPECT_EQ(s.PaperBottom, 47);
    EXPECT_EQ(s.LinebyLine, 11);
    EXPECT_EQ(s.TitlePos, 0);
    // columnWidths() gathers every per-column width key, so this loop covers all columns at once.
    for (int width : s.columnWidths()) {
        EXPECT_EQ(width, 472);
    }
    // The show flags are stored as they are written and are not converted.
    for (int flag : {s.blTile, s.blOrder, s.blCustom, s.blSumPayBack, s.blLine1, s.blType,
                     s.blLine2, s.blProduct, s.blLine3, s.blSumNum, s.blSumOff, s.blLine4,
                     s.blSumNPayMoney, s.blYCK, s.blLine5, s.blTime, s.blBakuplast, s.blHello}) {
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(s.CustomInfo, "晨星后期制作");
    EXPECT_EQ(s.Endmsg, "感谢惠顾！欢迎下次再来！");
    // Font texts are kept as the raw text of slots 1 to 17; they are parsed only when drawing.
    EXPECT_EQ(s.fontText(1), "120,0,0,0,400,0,0,0,134,3,2,1,49,黑体");
    EXPECT_EQ(s.fontText(2), "105,0,0,0,400,0,0,0,134,3,2,1,2,宋体");
    EXPECT_EQ(s.fontText(3), "105,0,0,0,400,0,0,0,134,3,2,1,2,宋体");
    // Slots 4 to 17 all share one default, so the slot number goes into the failure message to
    // tell them apart.
    for (int slot = 4; slot <= 17; ++slot) {
        EXPECT_EQ(s.fontText(slot), "90,0,0,0,400,0,0,0,134,3,2,1,2,宋体") << slot;
    }
    EXPECT_EQ(s.horizontalDpi, 600);
    EXPECT_EQ(s.verticalDpi, 600);
}

TEST(PrintSettings, MissingFileIsCreatedInGbkAndTheDefaultsAreUsed) {
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    PrintSettings created = LoadPrintSettings(file, 600, 600);
    ExpectDefaultsAt600Dpi(created);

    std::string bytes = ReadBytes(file);
    // rfind with position 0 only matches at the start, so the file must begin with the section
    // line and the first two keys in this order.
    EXPECT_EQ(bytes.rfind("[Setting]\r\nPaperWidth=2100\r\nPaperHeight=2970\r\n", 0), 0u);
    EXPECT_NE(bytes.find(Utf8ToGbk("CustomInfo=晨星后期制作\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(Utf8ToGbk("FontFSize17=90,0,0,0,400,0,0,0,134,3,2,1,2,宋体\r\n")),
              std::string::npos);
    // Searching for the UTF-8 bytes of the shop text finds nothing, so the text was converted
    // before it was written.
    EXPECT_EQ(bytes.find("晨星"), std::string::npos) << "no UTF-8 on disk";
    // Each LF is checked against the byte before it; one bare LF anywhere fails.
    for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        ASSERT_EQ(bytes[i - 1], '\r') << "every line ends with CR LF";
    }
    // 55 keys, each on a line of its own, after the section line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 56);

    // What was written reads back as exactly what was used.
    EXPECT_EQ(LoadPrintSettings(file, 600, 600), created);
}

// The parent folder does not exist, so the file cannot be created; loading still returns the
// defaults, and no file is left behind.
TEST(PrintSettings, UnwritableFileStillPrintsWithTheDefaults) {
    testing::TempFolder dir;
    const auto file = dir / "no-such-folder" / "print.ini";
    ExpectDefaultsAt600Dpi(LoadPrintSettings(file, 600, 600));
    EXPECT_FALSE(std::filesystem::exists(file));
    // WriteDefaultPrintSettings reports the failed write as false instead of throwing.
    EXPECT_FALSE(WriteDefaultPrintSettings(file));
}

// In a file that exists, each missing key takes its own fallback rather than the value written
// into a new file: PaperWidth 1, PaperDirection 1, lengths and widths 0, flags 1, texts and fonts
// empty.
TEST(PrintSettings, MissingKeysTakeTheirOwnValues) {
    testing::TempFolder dir;
    WriteBytes(dir / "print.ini", "[Setting]\r\nPaperHeight=1932\r\n");
    PrintSettings s = LoadPrintSettings(dir / "print.ini", 600, 600);
    EXPECT_EQ(s.PaperWidth, 1);
    EXPECT_EQ(s.PaperHeight, 1932);
    EXPECT_EQ(s.PaperDirection, 1);
    for (int length :
         {s.PaperLeft, s.PaperRight, s.PaperTop, s.PaperBottom, s.LinebyLine, s.TitlePos}) {
        EXPECT_EQ(length, 0);
    }
    for (int width : s.columnWidths()) {
        EXPECT_EQ(width, 0);
    }
    EXPECT_EQ(s.blTile, 1);
    EXPECT_EQ(s.blYCK, 1);
    EXPECT_EQ(s.blHello, 1);
    EXPECT_EQ(s.CustomInfo, "");
    EXPECT_EQ(s.Endmsg, "");
    for (int slot = 1; slot <= 17; ++slot) {
        EXPECT_EQ(s.fontText(slot), "");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "print.ini"));
    EXPECT_EQ(ReadBytes(dir / "print.ini"), "[Setting]\r\nPaperHeight=1932\r\n")
        << "an existing file is only read";
}

// Horizontal dpi 600 and vertical dpi 300 differ here, which shows which axis each length is
// converted with.
TEST(PrintSettings, DamagedValuesAreReadAsTheCLibraryWould) {
    testing::TempFolder dir;
    WriteBytes(dir / "print.ini",
               Utf8ToGbk("[Setting]\r\nPaperWidth=58mm\r\nPaperDirection=landscape\r\n"
                         "PaperLeft=abc\r\nPaperTop=-5\r\nLinebyLine=12.7\r\nTypeWidth=-5\r\n"
                         "BakupWidth= 300 \r\nblHello=x\r\nblTime=0\r\nblLine1=7\r\n"
                         "\xFF\xFE garbage without equals\r\nCustomInfo=明图影楼\r\n"));
    PrintSettings s = LoadPrintSettings(dir / "print.ini", 600, 300);
    // Integers read like atoi: "58mm" gives its leading digits, 58, and "landscape" gives 0.
    EXPECT_EQ(s.PaperWidth, 58);
    EXPECT_EQ(s.PaperDirection, 0);
    EXPECT_EQ(s.PaperLeft, 0);
    EXPECT_EQ(s.PaperTop, -5);  // -5 × 300 / 254 truncates toward zero
    // "12.7" reads as 12, and on the vertical axis 12 × 300 / 254 = 14.17 gives 14.
    EXPECT_EQ(s.LinebyLine, 14);
    // A horizontal width: -5 × 600 / 254 = -11.8, truncated to -11.
    EXPECT_EQ(s.TypeWidth, -11);
    // Blanks around a value are dropped: 300 × 600 / 254 = 708.66 gives 708.
    EXPECT_EQ(s.BakupWidth, 708);
    // Flags are read as integers and not checked: "x" gives 0 and 7 stays 7.
    EXPECT_EQ(s.blHello, 0);
    EXPECT_EQ(s.blTime, 0);
    EXPECT_EQ(s.blLine1, 7);
    // The line without an equals sign is skipped, and the keys after it are still found.
    EXPECT_EQ(s.CustomInfo, "明图影楼");
}

TEST(PrintSettings, TextsAreCutAt259GbkBytes) {
    testing::TempFolder dir;
    ProfileFile file(dir / "print.ini");
    file.writeString("Setting", "CustomInfo", std::string(300, 'a'));
    std::string chinese;
    for (int i = 0; i < 130; ++i) {
        chinese += "影";  // two bytes in GBK
    }
    file.writeString("Setting", "Endmsg", chinese);
    PrintSettings s = LoadPrintSettings(dir / "print.ini", 600, 600);
    // 300 bytes are cut to 259.
    EXPECT_EQ(s.CustomInfo, std::string(259, 'a'));
    // 130 two-byte characters need 260 bytes; only 129 fit in 259, so 258 bytes remain.
    EXPECT_EQ(GbkLength(s.Endmsg), 258u) << "a character is never split";
}

TEST(PrintSettings, LengthsConvertTruncatingAndClamp) {
    // 200 × 203 / 254 = 159.8 gives 159, and -5 × 600 / 254 = -11.8 gives -11: the result
    // truncates toward zero.
    EXPECT_EQ(TenthsMmToPixels(20, 600), 47);
    EXPECT_EQ(TenthsMmToPixels(200, 203), 159);
    EXPECT_EQ(TenthsMmToPixels(-5, 600), -11);
    // The product overflows an int, but the result is clamped to the int range instead of
    // wrapping.
    EXPECT_EQ(TenthsMmToPixels(2147483647, 1200), 2147483647);
    EXPECT_EQ(TenthsMmToPixels(-2147483647, 1200), -2147483647 - 1);
}

// The size is in tenths of a point and is cut to whole points before scaling: 105 gives 10 pt, and
// 10 × 600 / 72 = 83.3 rounds to 83. Character height is the negative of that value.
TEST(FontSpec, SizeBecomesADeviceHeightInWholePoints) {
    struct Case {
        const char* text;
        int dpi;
        FontHeight kind;
        int height;
    } cases[] = {
        {"120,0,0,0,400,0,0,0,134,3,2,1,49,黑体", 600, FontHeight::Cell, 100},
        {"105,0,0,0,400,0,0,0,134,3,2,1,2,宋体", 600, FontHeight::Cell, 83},  // 10 pt
        {"95,0,0,0,400,0,0,0,134,3,2,1,2,宋体", 600, FontHeight::Cell, 75},   // 9 pt
        {"90,0,0,0,400,0,0,0,134,3,2,1,2,宋体", 96, FontHeight::Character, -12},
        {"105,0,0,0,400,0,0,0,134,3,2,1,2,宋体", 203, FontHeight::Cell, 28},  // 28.19
        {"-90,0,0,0,400,0,0,0,134,3,2,1,2,宋体", 600, FontHeight::Cell, -75},
    };
    // Each case names its font text in the failure message, because several cases share one size.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFontSpec(c.text, c.dpi, c.kind).height, c.height) << c.text;
    }
    // Without a height kind the result matches Cell, and every field after the size is taken
    // exactly as written.
    FontSpec title = ParseFontSpec("120,1,2,3,700,1,1,0,134,3,2,1,49,黑体", 600);
    EXPECT_EQ(title, (FontSpec{100, 1, 2, 3, 700, 1, 1, 0, 134, 3, 2, 1, 49, "黑体"}));
}

TEST(FontSpec, FormatAndParseRoundTrip) {
    for (const char* text :
         {"120,0,0,0,400,0,0,0,134,3,2,1,49,黑体", "90,0,0,0,400,0,0,0,134,3,2,1,2,宋体",
          "110,-3,0,0,700,1,0,1,0,3,2,1,34,Noto Sans CJK SC"}) {
        FontSpec font = ParseFontSpec(text, 72);  // at 72 dpi a point is a pixel
        // FormatFontSpec is given the original tenths (std::stoi reads the leading size), since
        // the whole-point height alone would lose them.
        EXPECT_EQ(FormatFontSpec(font, std::stoi(text)), text);
    }
    FontSpec blank = ParseFontSpec("90,0,0,0,400,0,0,0,134,3,2,1,2,Noto Serif CJK SC", 600);
    EXPECT_EQ(blank.faceName, "Noto Serif CJK SC") << "a face name keeps its blanks";
}

TEST(FontSpec, DamagedTextsFallBackToTheSlotDefault) {
    const char* fallback = "90,0,0,0,400,0,0,0,134,3,2,1,2,宋体";
    FontSpec standard = ParseFontSpec(fallback, 600);
    // An empty or non-numeric text gives exactly the parsed fallback.
    EXPECT_EQ(ParseFontSpec("", 600, FontHeight::Cell, fallback), standard);
    EXPECT_EQ(ParseFontSpec("abc", 600, FontHeight::Cell, fallback), standard);

    // Fields present in the text are kept and the rest come from the fallback: 140 gives 14 pt,
    // and 14 × 600 / 72 = 116.7 rounds to 117.
    FontSpec partial = ParseFontSpec("140,0,0,0,700", 600, FontHeight::Cell, fallback);
    EXPECT_EQ(partial.height, 117);
    EXPECT_EQ(partial.weight, 700);
    EXPECT_EQ(partial.charSet, 134);
    EXPECT_EQ(partial.faceName, "宋体");

    FontSpec odd =
        ParseFontSpec("90 ,0,0,0,400,300,0,0,-1,3,2,1,2,", 600, FontHeight::Cell, fallback);
    EXPECT_EQ(odd.width, 0) << "scanning stops at the blank before the comma";
    EXPECT_EQ(odd.faceName, "宋体");
    // With no fallback, italic 300 wraps to 300 - 256 = 44, charSet -1 becomes 255, and the empty
    // face name stays empty.
    FontSpec bytes = ParseFontSpec("90,0,0,0,400,300,0,0,-1,3,2,1,2,", 600);
    EXPECT_EQ(bytes.italic, 44) << "byte fields wrap like the byte they land in";
    EXPECT_EQ(bytes.charSet, 255);
    EXPECT_EQ(bytes.faceName, "");

    std::string longName(40, 'x');
    // Face names are cut to 31 characters.
    EXPECT_EQ(ParseFontSpec("90,0,0,0,400,0,0,0,134,3,2,1,2," + longName, 600).faceName,
              std::string(31, 'x'));
    // The size stops at 2147483647 tenths; its 214748364 whole points × 600 / 72 give exactly
    // 1789569700.
    EXPECT_EQ(ParseFontSpec("9999999999999,0,0,0,400,0,0,0,134,3,2,1,2,宋体", 600).height,
              1789569700)
        << "an absurd size is clamped, never overflows";
}

// ComputeDrawingRect changes the margins of the settings it is given, so the checks below read s
// itself.
TEST(ComputeDrawingRect, MarginsAreRaisedToTheUnprintableBorder) {
    PrintSettings s;
    s.PaperLeft = 10;
    s.PaperRight = 0;
    s.PaperTop = 100;
    s.PaperBottom = 20;
    // A sheet of 1000 × 2000 with strips of 30 left, 40 top, 25 right and 15 bottom.
    PrinterPage page{1000, 2000, 30, 40, 945, 1945};
    // The right strip is 1000 - 30 - 945 = 25 and the bottom strip is 2000 - 40 - 1945 = 15; left
    // and right rise to 30 and 25, while top 100 and bottom 20 are already larger and stay.
    DrawRect rect = ComputeDrawingRect(s, page);
    EXPECT_EQ(s.PaperLeft, 30);
    EXPECT_EQ(s.PaperTop, 100);
    EXPECT_EQ(s.PaperRight, 25);
    EXPECT_EQ(s.PaperBottom, 20);
    // In printable-area coordinates: paper x = rect x + 30.
    EXPECT_EQ(rect, (DrawRect{0, 60, 945, 1940}));

    // A default-constructed PrintSettings on a page with no unprintable border draws over the
    // whole sheet.
    PrintSettings none;
    EXPECT_EQ(ComputeDrawingRect(none, PrinterPage{580, 1932, 0, 0, 580, 1932}),
              (DrawRect{0, 0, 580, 1932}));
}

}  // namespace
}  // namespace fotodesk
