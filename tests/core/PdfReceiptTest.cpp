/*
 * Renders order and deposit receipts through PdfCanvas and reads the PDFs back with the pdftotext
 * and pdfinfo command-line tools. It checks that every text drawn comes back as the same
 * characters, with no radical or compatibility look-alikes among them, and that page count, page
 * size and title are as asked. It also checks that measuring gives the sizes drawing uses, and
 * that a save into a missing folder fails without leaving a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandOutput.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "customer/DepositReceipt.h"
#include "print/ComputeDrawingRect.h"
#include "print/DrawOrderReceipt.h"
#include "print/PdfCanvas.h"
#include "print/PrintSettings.h"

namespace fotodesk {
namespace {

// Device pixels per inch of the canvas; at 72 points to the inch, 9 points come to 150 pixels.
constexpr int kDpi = 1200;
// A4 in PDF points.
constexpr double kA4Width = 595;
constexpr double kA4Height = 842;

// Decodes UTF-8 into code points, to look for characters that must not be there.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // For a multi-byte lead byte, 0x7F >> length keeps its payload bits: 0x1F for two bytes,
        // 0x0F for three, 0x07 for four.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        // A sequence cut off at the end of the text is taken with the bits read so far.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(c);
        i += length;
    }
    return points;
}

// Radicals and compatibility ideographs that look like the ideographs a receipt prints.
bool IsLookAlike(char32_t c) {
    // These ranges are the CJK and Kangxi radical blocks and the two CJK compatibility ideograph
    // blocks.
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x2F800 && c <= 0x2FA1F);
}

// Runs of blanks as one blank: pdftotext sets the texts of a line apart by its own spacing.
std::string OneBlank(std::string text) {
    std::string out;
    for (char c : text) {
        // A blank is dropped only right after another blank, so each run keeps exactly one.
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

std::string PdfText(const std::filesystem::path& pdf) {
    // -layout keeps the page's lines together, and - sends the text to standard output.
    return OneBlank(testing::CommandOutput({"pdftotext", "-layout", pdf.string(), "-"}));
}

ReceiptData OrderWithEveryDefaultText() {
    ReceiptLine service;
    service.category = "证件照冲印";
    service.service = "一寸(8张)";
    service.unitPrice = "12.50";
    service.quantity = "8";
    service.outputFee = "0.00";
    service.productionFee = "100.00";
    service.subtotal = "100.00";
    ReceiptLine area;
    area.processingType = "喷绘";
    area.length = "60";
    area.width = "20";
    area.unitPrice = "35.00";
    area.quantity = "2";
    area.area = "0.2400";
    area.outputFee = "8.40";
    area.productionFee = "0.00";
    area.subtotal = "8.40";
    area.remark = "加急";
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = "户工金面欠寸小方一";
    data.lines = {service, area};
    data.countAndAreaLine = "总数:10   总面积:0.2400";
    data.amountsLine = "金额:108.40  优惠:0.40  应收:108.00";
    data.cashLine = "收现:100.00  本单欠款：-8.00";
    data.balanceLine = "预存款余额:0.00  欠款总额:8.00";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:重新打印 找零：";
    return data;
}

TEST(PdfReceipt, TextLayerGivesBackExactlyTheCharactersDrawn) {
    testing::TempFolder dir;
    // Every setting takes its key's default value, so the header and footer texts checked below
    // come from the defaults.
    PrintSettings settings = ConvertPrintSettings(
        [](const printini::Key& key) { return std::string(key.defaultValue); }, kDpi, kDpi);
    // The A4 page in device pixels: 595 × 1200 / 72 truncates to 9916 and 842 to 14033; the
    // printable area is the whole page with no offsets.
    const int width = int(kA4Width * kDpi / 72);
    const int height = int(kA4Height * kDpi / 72);
    const DrawRect rect =
        ComputeDrawingRect(settings, PrinterPage{width, height, 0, 0, width, height});
    PdfCanvas canvas(kA4Width, kA4Height, kDpi, "小票");
    DrawOrderReceipt(canvas, rect, settings, OrderWithEveryDefaultText());
    ASSERT_TRUE(canvas.save(dir / "receipt.pdf"));

    const std::string text = PdfText(dir / "receipt.pdf");
    ASSERT_FALSE(text.empty()) << "pdftotext gave nothing";
    // Each expected text goes through OneBlank like the extracted text, so the runs of blanks in
    // the summary lines still match; 证件照冲印- and 60×20 check that the category is printed with a
    // dash and that an area line shows length × width.
    for (const char* expected : {"晨星后期制作",
                                 "单号:20240315093012",
                                 "客户名称:户工金面欠寸小方一",
                                 "加工类型",
                                 "品名",
                                 "数量",
                                 "面积",
                                 "单价",
                                 "输出费",
                                 "制作费",
                                 "小计",
                                 "备注",
                                 "证件照冲印-",
                                 "一寸(8张)",
                                 "喷绘",
                                 "60×20",
                                 "加急",
                                 "总数:10   总面积:0.2400",
                                 "金额:108.40  优惠:0.40  应收:108.00",
                                 "收现:100.00  本单欠款：-8.00",
                                 "预存款余额:0.00  欠款总额:8.00",
                                 "时间:2024-03-15 09:30:12",
                                 "备注:重新打印 找零：",
                                 "感谢惠顾！欢迎下次再来！"}) {
        EXPECT_NE(text.find(OneBlank(expected)), std::string::npos) << "no " << expected << " in\n"
                                                                    << text;
    }
    // Any radical or compatibility code point in the extracted text fails the test and is reported
    // in hex.
    for (char32_t c : CodePoints(text)) {
        EXPECT_FALSE(IsLookAlike(c)) << "look-alike U+" << std::hex << int(c) << " in\n" << text;
    }
}

TEST(PdfReceipt, DepositReceiptTextIsExactToo) {
    testing::TempFolder dir;
    PdfCanvas canvas(kA4Width, kA4Height, kDpi, "小票");
    const DepositReceiptData data{
        "户工金面欠寸小方一", "2024/03/05 09:07:01", "充值", "+100", "100.00", "店员", "寸方面"};
    DepositReceipt::draw(canvas, data, DrawRect{100, 100, 9000, 13000}, 20, kDpi);
    ASSERT_TRUE(canvas.save(dir / "deposit.pdf"));
    const std::string text = PdfText(dir / "deposit.pdf");
    // Every line the deposit receipt composes must come back from the PDF with its characters
    // unchanged.
    for (const std::string& line : DepositReceipt::lines(data)) {
        EXPECT_NE(text.find(OneBlank(line)), std::string::npos) << "no " << line << " in\n" << text;
    }
}

TEST(PdfReceipt, PagesHaveTheSizeAskedForAndBreaksMakeNewPages) {
    testing::TempFolder dir;
    PdfCanvas canvas(164, 548, kDpi, "小票");
    const FontSpec font = ParseFontSpec(printini::kBodyFontDefault, kDpi);
    canvas.drawText(100, 100, "第一页", font);
    canvas.newPage();
    canvas.drawText(100, 100, "第二页", font);
    canvas.drawDottedLine(100, 400, 2000, 400);
    ASSERT_TRUE(canvas.save(dir / "pages.pdf"));
    // pdfinfo reports the page count, the page size in points and the document title given to the
    // canvas.
    const std::string info =
        OneBlank(testing::CommandOutput({"pdfinfo", (dir / "pages.pdf").string()}));
    EXPECT_NE(info.find("Pages: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("164 x 548 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("小票"), std::string::npos) << "the title" << info;
    // -f 2 -l 2 extracts the second page only, so the text drawn after newPage must land there.
    const std::string second = testing::CommandOutput(
        {"pdftotext", "-f", "2", "-l", "2", (dir / "pages.pdf").string(), "-"});
    EXPECT_NE(second.find("第二页"), std::string::npos) << second;
}

TEST(PdfReceipt, MeasuresAsItDraws) {
    PdfCanvas canvas(595, 842, kDpi, "小票");
    const FontSpec font = ParseFontSpec(printini::kBodyFontDefault, kDpi);  // 9 pt: 150 px
    const TextExtent cjk = canvas.measure("金额金额", font);
    const TextExtent latin = canvas.measure("ab", font);
    const TextExtent empty = canvas.measure("", font);
    // Ideographs are one em wide; a line is at least an em high, also when empty.
    EXPECT_NEAR(cjk.width, 4 * 150, 4);
    // Two Latin letters must take less than half the width of four ideographs, under two ems.
    EXPECT_LT(latin.width, cjk.width / 2);
    EXPECT_GE(empty.height, 150);
    EXPECT_EQ(empty.height, cjk.height);
    EXPECT_EQ(empty.width, 0);
}

TEST(PdfReceipt, AFileThatCannotBeWrittenIsAFailureAndLeavesNothing) {
    testing::TempFolder dir;
    PdfCanvas canvas(595, 842, kDpi, "小票");
    canvas.drawText(0, 0, "x", ParseFontSpec(printini::kBodyFontDefault, kDpi));
    // The save fails because the folder does not exist, and the temporary folder must stay empty,
    // so no partial file is left behind.
    EXPECT_FALSE(canvas.save(dir / "no-such-folder" / "r.pdf"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace fotodesk
