/*
 * Tests the receipt-printer path end to end. A PrintIni in a temporary folder holds the settings,
 * PrintEscPosReceipt lays a ReceiptData out as ESC/POS and sends it to a FakeEscPosPrinter, and
 * DecodeEscPos turns the received bytes back into lines, widths, styles, cut and drawer pulses for
 * the checks. Other tests call SendToEscPosPrinter directly against a closed port, a stalled
 * socket, device files and a scripted lp, checking each refusal's message and how long it takes.
 * The last tests cover loading of the EscPos settings and parsing of network addresses. The Device
 * key must be written after the fake printer starts listening, since only then is its address
 * known.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "EscPosDecoder.h"
#include "FakeEscPosPrinter.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "common/ProfileFile.h"
#include "print/ComputeDrawingRect.h"
#include "print/DrawOrderReceipt.h"
#include "print/EscPosPrinter.h"
#include "print/EscPosReceipt.h"
#include "print/PdfCanvas.h"
#include "print/PrintSettingsForm.h"

namespace fotodesk {
namespace {

namespace ini = printini;
using testing::DecodedReceipt;
using testing::DecodeEscPos;

// Builds an item row with a fixed unit price of 12.50 and zero fees. Quantity and subtotal are
// printed as given, not computed, so a test can pair 15 × 12.50 with a subtotal of 10.50 and still
// check the layout.
ReceiptLine Service(std::string category, std::string service, std::string quantity,
                    std::string subtotal) {
    ReceiptLine line;
    line.category = std::move(category);
    line.service = std::move(service);
    line.unitPrice = "12.50";
    line.quantity = std::move(quantity);
    line.outputFee = "0.00";
    line.productionFee = "0.00";
    line.subtotal = std::move(subtotal);
    return line;
}

// Builds a receipt with a fixed order number and fixed summary texts that are not totals of the
// lines, so only the customer and the items change between tests.
ReceiptData Receipt(std::string customer, std::vector<ReceiptLine> lines) {
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = std::move(customer);
    data.lines = std::move(lines);
    data.countAndAreaLine = "总数:9   总面积:0";
    data.amountsLine = "金额:112.50  优惠:0  应收:112.50";
    data.cashLine = "收现:120.00  找零：7.50";
    data.balanceLine = "预存款余额:0.00  欠款总额:0.00";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

// print.ini in a temporary folder: the defaults, a paper type chosen as in the settings dialog
// (which fits the columns to it), then the keys given, in "Setting" or, for the receipt
// printer, in "EscPos".
class PrintIni {
public:
    // The form is saved before any key is written, so the keys given here override what
    // choosePaperType fitted. Mode 1 turns ESC/POS on, and connection 2 is the one that
    // PrintedOnFakePrinter's host:port Device is sent over.
    PrintIni(int paperType, std::vector<std::pair<const char*, const char*>> keys = {},
             std::vector<std::pair<const char*, const char*>> printer = {}) {
        PrintSettingsForm form(file());
        form.choosePaperType(paperType);
        form.setEscPosText(ini::kEscPosMode, "1");
        form.setEscPosText(ini::kEscPosConnection, "2");
        form.save();
        // Opened only after form.save(), so its writes go into the saved file instead of being
        // replaced by it.
        ProfileFile profile(file());
        for (const auto& [key, value] : keys) {
            profile.writeString(ini::kSection, key, value);
        }
        for (const auto& [key, value] : printer) {
            profile.writeString(ini::kEscPosSection, key, value);
        }
    }
    std::filesystem::path file() const { return dir_ / "print.ini"; }
    // Writes only to the EscPos section and reopens the file on each call, so a test can change
    // Device or CashDrawer between two prints.
    void set(const char* key, const std::string& value) {
        ProfileFile(file()).writeString(ini::kEscPosSection, key, value);
    }

private:
    // The ini file lives only as long as this object, because the folder is removed with it.
    testing::TempFolder dir_;
};

// Paper types passed to choosePaperType; the tests expect them to give 32 columns (58 mm) and 48
// columns (80 mm).
constexpr int k58mm = 0;
constexpr int k80mm = 1;

// The receipt as the fake printer on 127.0.0.1 receives it.
DecodedReceipt PrintedOnFakePrinter(PrintIni& ini, const ReceiptData& data) {
    // Listens on a free local port; received() returns the bytes of the connection the print made.
    testing::FakeEscPosPrinter printer;
    // Device can only be set here, because the fake printer's port is not known until it listens.
    ini.set("Device", printer.address());
    PrintEscPosReceipt(ini.file(), data);
    return DecodeEscPos(printer.received());
}

std::vector<std::string> Texts(const DecodedReceipt& receipt) {
    std::vector<std::string> texts;
    for (const auto& line : receipt.lines) {
        texts.push_back(line.text);
    }
    return texts;
}

// The characters of a text without blanks, sorted: what must come out of a layout that wraps
// lines and cells but loses and adds nothing.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    // Walks UTF-8 one character at a time: a lead byte and the following 10xxxxxx bytes form one
    // character. For example, "品 a" gives "品" (three bytes) and "a", and the blank is dropped.
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        if (text[i] != ' ') {
            characters.push_back(text.substr(i, next - i));
        }
        i = next;
    }
    // Sorting removes order from the comparison, so text moved between lines by wrapping still
    // compares equal.
    std::sort(characters.begin(), characters.end());
    return characters;
}

// Every line but the separators.
std::string PrintedText(const DecodedReceipt& receipt) {
    std::string all;
    for (const auto& line : receipt.lines) {
        // Lines made only of '-' are separators. An empty line has no other character either, so
        // it is skipped as well.
        if (line.text.find_first_not_of('-') != std::string::npos) {
            all += line.text;
        }
    }
    return all;
}

// What the default receipt prints: every element's text, and the items as a roll prints them:
// the header, then per item its name, its figures and its amount.
std::string ReceiptText(const ReceiptData& data) {
    // The fixed texts the default layout prints before the items: the title, the order and
    // customer labels, and the column headings.
    std::string all = "晨星后期制作单号:" + data.orderNumber + "客户名称:" + data.customer +
                      "品名数量 × 单价小计";
    // Every column is marked as shown, so RollItemOf puts every figure into the expected text.
    std::array<int, ini::kColumnCount> shown;
    shown.fill(1);
    for (const ReceiptLine& line : data.lines) {
        const RollItem item = RollItemOf(ReceiptRowOf(line), shown);
        all += item.name + item.figures + item.amount + item.remark;
    }
    // balanceLine is dereferenced, so this only holds for data whose balanceLine is set, as
    // Receipt always sets it.
    return all + data.countAndAreaLine + data.amountsLine + data.cashLine + *data.balanceLine +
           data.timeLine + data.remarkLine + "感谢惠顾！欢迎下次再来！";
}

// A line of a receipt printer: the left text, blanks, the right text ending at the last
// column (a wide character counting two).
std::string RightAligned(const std::string& left, const std::string& right, int columns) {
    // Width is measured on the printer bytes from EscPosText, where a wide character takes two
    // bytes and so two columns. For example, "ab" and "小计" use 2 + 4 = 6 columns, which leaves 26
    // blanks on 32 columns. When the texts together reach the line width, one blank is still kept.
    const int used = int(EscPosText(left).size() + EscPosText(right).size());
    return left + std::string(size_t(std::max(columns - used, 1)), ' ') + right;
}

TEST(EscPosReceipt, PrintsTheDefaultReceiptOnBothRollsInsideTheLine) {
    const ReceiptData data =
        Receipt("客户名称很长的婚纱摄影有限公司 Studio Lumiere",
                {Service("证件照冲印", "一寸(8张)", "8", "100.00"),
                 Service("Fine Art", "Giclee print on Hahnemuehle paper", "1", "12.50")});
    // Each paper type is paired with the column count its line width must not exceed.
    for (auto [paper, columns] : {std::pair{k58mm, 32}, std::pair{k80mm, 48}}) {
        PrintIni ini(paper);
        const DecodedReceipt receipt = PrintedOnFakePrinter(ini, data);
        EXPECT_TRUE(receipt.startsWithInitialise);
        EXPECT_TRUE(receipt.chineseMode);
        // Empty means the decoder met no command it does not recognise.
        EXPECT_TRUE(receipt.unknown.empty());
        ASSERT_GE(receipt.lines.size(), 10u);
        for (const auto& line : receipt.lines) {
            EXPECT_LE(line.width, columns) << columns << " columns: " << line.text;
        }
        // The 12 pt title prints double size; the 9 pt lines normal.
        EXPECT_EQ(receipt.lines[0].text, "晨星后期制作");
        EXPECT_TRUE(receipt.lines[0].doubleSize);
        EXPECT_FALSE(receipt.lines.back().doubleSize);
        // Wrapping keeps every character, and every character prints in GBK.
        EXPECT_EQ(Characters(PrintedText(receipt)), Characters(ReceiptText(data))) << columns;
        EXPECT_EQ(receipt.cut, "partial");
        // The cut must be the last command, so nothing prints after the paper is cut.
        EXPECT_TRUE(receipt.cutIsLast);
        EXPECT_TRUE(receipt.drawerPins.empty());
    }
}

TEST(EscPosReceipt, ItemsPrintTheirNameThenTheirFiguresWithTheAmountWholeAtTheRightEdge) {
    // Only 品名, 数量, 单价 and 小计 shown; the column widths only show or hide on a roll.
    const std::vector<std::pair<const char*, const char*>> roll = {
        {"TypeWidth", "0"},        {"ProductWidth", "240"}, {"NumWidth", "80"},
        {"AreaWidth", "0"},        {"PriceWidth", "90"},    {"shuchufeiWidth", "0"},
        {"xiangcefeiWidth", "60"}, {"TotalWidth", "110"},   {"BakupWidth", "0"},
        {"blTile", "0"},           {"blOrder", "0"},        {"blCustom", "0"},
        {"blLine1", "0"},          {"blSumNum", "0"},       {"blSumOff", "0"},
        {"blSumNPayMoney", "0"},   {"blYCK", "0"},          {"blTime", "0"},
        {"blBakuplast", "0"},      {"blHello", "0"},
    };
    // The figures line with its production fee, plus one blank and the ten-character amount, is
    // too wide for 32 columns but fits in 48. This is what makes the two rolls lay it out
    // differently.
    ReceiptLine framed = Service("装裱", "大幅油画框", "1200", "1481400.00");
    framed.unitPrice = "1234.50";
    framed.productionFee = "100.00";
    const ReceiptData data =
        Receipt("guest", {Service("数码冲印", "5寸", "15", "10.50"),
                          Service("Fine", "Giclee print on Hahnemuehle paper", "1", "1234.50"),
                          Service("证件照冲印", "一寸(8张)加急", "120", "88.00"), framed});
    for (auto [paper, columns] : {std::pair{k58mm, 32}, std::pair{k80mm, 48}}) {
        // A separator fills the whole line width.
        const std::string dashes(size_t(columns), '-');
        // The name heading prints alone, and the figure headings are right-aligned against the
        // subtotal heading, just as each item's figures are against its amount.
        std::vector<std::string> lines = {
            "品名",         RightAligned("  数量 × 单价", "小计", columns), dashes,
            "数码冲印-5寸", RightAligned("  15 × 12.50", "10.50", columns),
        };
        if (columns == 32) {
            // Names wrap after a blank; figures and amount stay on their line.
            lines.insert(lines.end(), {"Fine-Giclee print on ", "Hahnemuehle paper"});
        } else {
            lines.emplace_back("Fine-Giclee print on Hahnemuehle paper");
        }
        lines.push_back(RightAligned("  1 × 12.50", "1234.50", columns));
        lines.push_back("证件照冲印-一寸(8张)加急");
        lines.push_back(RightAligned("  120 × 12.50", "88.00", columns));
        lines.push_back("装裱-大幅油画框");
        if (columns == 32) {
            // The figures and the amount are too long for one line: the amount stands whole
            // on a line of its own rather than split.
            lines.push_back("  1200 × 1234.50 +制作费100.00");
            // 32 − 10 = 22 blanks, so the ten-character amount ends at the last column.
            lines.push_back(std::string(32 - 10, ' ') + "1481400.00");
        } else {
            lines.push_back(RightAligned("  1200 × 1234.50 +制作费100.00", "1481400.00", columns));
        }
        // The separators still switched on follow the items with nothing between them, because
        // every summary text is turned off in roll.
        lines.insert(lines.end(), {dashes, dashes, dashes});
        PrintIni ini(paper, roll);
        const DecodedReceipt receipt = PrintedOnFakePrinter(ini, data);
        // Comparing whole lines checks the wrapping points and the padding, not only the
        // characters.
        EXPECT_EQ(Texts(receipt), lines) << columns;
        for (const auto& line : receipt.lines) {
            EXPECT_LE(line.width, columns) << line.text;
        }
    }
}

// An area item's name line carries its processing type, its sides and its piece count. The figures
// line shows the given area times the unit price, and the amount is the subtotal as given, not a
// product.
TEST(EscPosReceipt, AreaItemsPrintTheirPiecesWithTheNameAndAreaTimesPrice) {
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
    // Every element but the items is switched off, and 58 mm gives 32 columns, so only the item's
    // three lines print.
    PrintIni ini(k58mm, {{"blTile", "0"},
                         {"blOrder", "0"},
                         {"blCustom", "0"},
                         {"blLine1", "0"},
                         {"blType", "0"},
                         {"blLine2", "0"},
                         {"blLine3", "0"},
                         {"blSumNum", "0"},
                         {"blSumOff", "0"},
                         {"blLine4", "0"},
                         {"blSumNPayMoney", "0"},
                         {"blYCK", "0"},
                         {"blLine5", "0"},
                         {"blTime", "0"},
                         {"blBakuplast", "0"},
                         {"blHello", "0"}});
    const DecodedReceipt receipt = PrintedOnFakePrinter(ini, Receipt("guest", {area}));
    EXPECT_EQ(Texts(receipt), (std::vector<std::string>{
                                  "喷绘 60×20 ×2",
                                  RightAligned("  0.2400㎡ × 35.00", "8.40", 32),
                                  "  备注:加急",
                              }));
}

// Cut 2 is partial, 1 is full and 0 is none, and any other value falls back to partial. CashDrawer
// 1 pulses pin 2, 2 pulses pin 5, and 0 or any other value pulses nothing. A pulse is sent only
// when cashSale is true.
TEST(EscPosReceipt, CutsAsSetAndOpensTheDrawerOnlyAfterACashSale) {
    struct Case {
        const char* cut;
        const char* drawer;
        bool cashSale;
        const char* printedCut;
        std::vector<int> pins;
    } cases[] = {
        {"2", "1", true, "partial", {2}}, {"1", "2", true, "full", {5}},
        {"1", "1", false, "full", {}},    // deposit or credit: the drawer stays shut
        {"0", "0", true, "none", {}},     // no drawer set
        {"7", "9", true, "partial", {}},  // unknown values: the defaults
    };
    for (const Case& c : cases) {
        // Cut and CashDrawer go into the EscPos section, not the Setting section.
        PrintIni ini(k80mm, {}, {{"Cut", c.cut}, {"CashDrawer", c.drawer}});
        ReceiptData data = Receipt("guest", {Service("数码冲印", "5寸", "15", "10.50")});
        data.cashSale = c.cashSale;
        const DecodedReceipt receipt = PrintedOnFakePrinter(ini, data);
        EXPECT_EQ(receipt.cut, c.printedCut) << c.cut;
        EXPECT_EQ(receipt.drawerPins, c.pins) << c.drawer << " " << c.cashSale;
        // With no cut there is nothing to be last, so the order is checked only when a cut is
        // printed.
        if (receipt.cut != "none") {
            EXPECT_TRUE(receipt.cutIsLast) << "the cut ends the receipt";
        }
    }
}

TEST(EscPosReceipt, FontsOfPrintIniAskForBoldAndDoubleSize) {
    // Going by the test's messages, the first field is the size in tenths of a point (110 is 11
    // pt, 160 is 16 pt). The title font asks for bold with 700 where the greeting has 400.
    PrintIni ini(k58mm, {{"FontFSize1", "110,0,0,0,700,0,0,0,134,3,2,1,49,黑体"},
                         {"FontFSize16", "160,0,0,0,400,0,0,0,134,3,2,1,2,宋体"}});
    const DecodedReceipt receipt = PrintedOnFakePrinter(ini, Receipt("guest", {}));
    ASSERT_FALSE(receipt.lines.empty());
    EXPECT_EQ(receipt.lines.front().text, "晨星后期制作");
    EXPECT_TRUE(receipt.lines.front().bold);
    // The default 12 pt title prints double size, so the limit for double size lies between 11 and
    // 12 pt.
    EXPECT_FALSE(receipt.lines.front().doubleSize) << "11 pt is below double size";
    // The 16 pt greeting is double size: twelve wide characters are 48 columns, so it takes
    // two lines of a 32-column roll.
    const auto& lines = receipt.lines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text + lines.back().text, "感谢惠顾！欢迎下次再来！");
    EXPECT_TRUE(lines.back().doubleSize);
    // Even at double width, the first part of the wrapped greeting stays within the 32 columns.
    EXPECT_LE(lines[lines.size() - 2].width, 32);
}

TEST(EscPosReceipt, TextCannotCarryPrinterCommands) {
    EXPECT_EQ(EscPosText("照相 ok"), "\xD5\xD5\xCF\xE0 ok");
    // A name holding ESC p (drawer) or GS V (cut) prints as characters, not commands; emoji
    // and other characters outside GBK print as '?', one column each.
    const std::string drawerKick = std::string(
                                       "a\x1b"
                                       "p") +
                                   '\0' + "b";
    // Each control byte becomes one '?', so a customer name cannot open the drawer, and the line
    // width still counts one column per byte.
    EXPECT_EQ(EscPosText(drawerKick), "a?p?b");
    // Seven bytes in, seven columns out: printable ASCII passes through and every control byte is
    // replaced.
    EXPECT_EQ(EscPosText("\x1dV\x41\t\r\n\x7f"), "?VA????");
    EXPECT_EQ(EscPosText("相片😀"), "\xCF\xE0\xC6\xAC?");
    PrintIni ini(k80mm);
    // A customer name that carries drawer and cut sequences, with NUL bytes in between. The checks
    // below confirm that no pulse, no extra cut and no unrecognised command reaches the printer.
    ReceiptData data = Receipt(std::string("Bad\x1b"
                                           "p") +
                                   '\0' + "\x19\xfa\x1dV" + '\0' + "name",
                               {});
    const DecodedReceipt receipt = PrintedOnFakePrinter(ini, data);
    EXPECT_TRUE(receipt.drawerPins.empty());
    EXPECT_EQ(receipt.cut, "partial");
    EXPECT_TRUE(receipt.unknown.empty());
}

TEST(EscPosReceipt, DecodesToTheLinesThePdfShows) {
    // An 80 mm receipt whose texts fit their places both in characters and on the page.
    PrintIni ini(k80mm, {{"TypeWidth", "0"},
                         {"ProductWidth", "300"},
                         {"NumWidth", "100"},
                         {"AreaWidth", "0"},
                         {"PriceWidth", "120"},
                         {"shuchufeiWidth", "0"},
                         {"xiangcefeiWidth", "0"},
                         {"TotalWidth", "140"},
                         {"BakupWidth", "0"},
                         {"blSumPayBack", "0"}});
    const ReceiptData data = Receipt(
        "户工金面欠寸小方一",
        {Service("数码冲印", "5寸", "15", "10.50"), Service("证件照", "一寸", "8", "100.00")});
    const DecodedReceipt receipt = PrintedOnFakePrinter(ini, data);

    testing::TempFolder dir;
    // A high resolution, so pixel rounding does not move text in the PDF.
    constexpr int dpi = 1200;
    PrintSettings settings = LoadPrintSettings(ini.file(), dpi, dpi);
    // 800 tenths of a millimetre is 80 mm, about 3780 pixels at 1200 dpi; the page is 193.2 mm
    // tall.
    const int width = TenthsMmToPixels(800, dpi);
    const int height = TenthsMmToPixels(1932, dpi);
    const DrawRect rect =
        ComputeDrawingRect(settings, PrinterPage{width, height, 0, 0, width, height});
    // The page size is given in points: 800 × 72 / 254 ≈ 226.8 pt wide for 80 mm.
    PdfCanvas pdf(800 * 72 / 254.0, 1932 * 72 / 254.0, dpi, "小票");
    DrawOrderReceipt(pdf, rect, settings, data);
    ASSERT_TRUE(pdf.save(dir / "receipt.pdf"));
    const std::string text =
        testing::CommandOutput({"pdftotext", "-layout", (dir / "receipt.pdf").string(), "-"});

    // Line by line, blanks aside; the PDF's separators are dotted lines, not text.
    auto words = [](const std::string& line) {
        std::string out;
        std::istringstream in(line);
        for (std::string word; in >> word;) {
            out += (out.empty() ? "" : " ") + word;
        }
        return out;
    };
    std::vector<std::string> pdfLines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!words(line).empty()) {
            pdfLines.push_back(words(line));
        }
    }
    std::vector<std::string> printed;
    for (const auto& line : receipt.lines) {
        // Blank lines and dash separators are left out here, just as the PDF text has none.
        if (!words(line.text).empty() && line.text.find_first_not_of('-') != std::string::npos) {
            printed.push_back(words(line.text));
        }
    }
    EXPECT_EQ(printed, pdfLines);
    // Each item takes two lines: its name, then its figures with the amount.
    EXPECT_EQ(printed.size(), 16u);
}

TEST(EscPosPrinter, NothingListeningIsAFailureWithTheReasonWithinSeconds) {
    PrintIni ini(k80mm);
    int port = 0;
    {
        // The fake printer's own time is only 1 ms; the port it held is read before it closes.
        testing::FakeEscPosPrinter closed(std::chrono::milliseconds(1));
        port = closed.port();
    }  // the port is free again: nothing listens on it
    ini.set("Device", "127.0.0.1:" + std::to_string(port));
    const auto start = std::chrono::steady_clock::now();
    try {
        PrintEscPosReceipt(ini.file(), Receipt("guest", {}));
        FAIL() << "a receipt nobody took was reported as printed";
    } catch (const EscPosError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "无法连接网络打印机 127.0.0.1:" + std::to_string(port) + "：拒绝连接。");
    }
    // A refused connection must fail at once, not wait for a long connect timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(EscPosPrinter, APrinterThatTakesNothingTimesOut) {
    // Connected, but the printer reads nothing (out of paper, jammed): once the buffers are full
    // the receipt cannot be handed over.
    testing::FakeEscPosPrinter stalled(std::chrono::seconds(10),
                                       testing::FakeEscPosPrinter::kStalled);
    EscPosSettings printer;
    printer.mode = ReceiptPrinterMode::EscPos;
    printer.connection = EscPosConnection::Network;
    printer.device = stalled.address();
    EscPosTimeouts timeouts;
    // Only the write timeout is shortened; the other timeouts keep their defaults.
    timeouts.write = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    try {
        // 64 << 20 is 67,108,864 bytes, far more than the socket buffers hold, so the write must
        // block once the printer reads nothing.
        SendToEscPosPrinter(printer, std::string(64 << 20, 'x'), timeouts);
        FAIL() << "a printer that took nothing was reported as printed";
    } catch (const EscPosError& e) {
        EXPECT_EQ(std::string(e.what()), "网络打印机 " + stalled.address() +
                                             " 没有接收数据（超时），请检查打印机是否缺纸或出错。");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The connection is reset, not left to deliver the rest when the printer recovers: the
    // printer sees it end long before its own time is up.
    stalled.received();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(EscPosPrinter, BadSettingsAreRefusedWithTheirOwnWords) {
    struct Case {
        EscPosConnection connection;
        const char* device;
        const char* reason;
    } cases[] = {
        {EscPosConnection::Network, "", "没有设置小票打印机的设备或地址，请在“打印设置”中填写。"},
        {EscPosConnection::Network, "printer:99999",
         "打印机地址“printer:99999”无效，应写成“主机:端口”，例如 192.168.1.100:9100。"},
        {EscPosConnection::DeviceFile, "usb/lp0",
         "打印机设备“usb/lp0”无效，应写成完整路径，例如 /dev/usb/lp0。"},
        {EscPosConnection::DeviceFile, "/dev/no-such-printer",
         "打印机设备 /dev/no-such-printer 不存在，请检查打印机是否已连接并开机。"},
        {EscPosConnection::DeviceFile, "/dev/full",
         "向打印机设备 /dev/full 写入失败：打印机不能接收数据。"},
        {EscPosConnection::CupsQueue, "POS 58", "打印队列名称“POS 58”无效。"},
        {EscPosConnection::CupsQueue, "../POS58", "打印队列名称“../POS58”无效。"},
        {EscPosConnection::CupsQueue, "-oraw", "打印队列名称“-oraw”无效。"},
    };
    for (const Case& c : cases) {
        EscPosSettings printer;
        printer.mode = ReceiptPrinterMode::EscPos;
        printer.connection = c.connection;
        printer.device = c.device;
        try {
            SendToEscPosPrinter(printer, "x");
            ADD_FAILURE() << c.device << " was taken";
        } catch (const EscPosError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
    }
}

TEST(EscPosPrinter, ADeviceFileIsWrittenOnlyWhenItIsACharacterDevice) {
    testing::TempFolder dir;
    const auto file = dir / "important.txt";
    // Gives the file known contents, so the test can show that the refusal left them untouched.
    testing::WriteBytes(file, "keep me");
    EscPosSettings printer;
    printer.mode = ReceiptPrinterMode::EscPos;
    printer.connection = EscPosConnection::DeviceFile;
    printer.device = file.string();
    try {
        SendToEscPosPrinter(printer, "receipt bytes");
        ADD_FAILURE() << "a regular file was written";
    } catch (const EscPosError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + " 不是打印机设备。");
    }
    EXPECT_EQ(testing::ReadBytes(file), "keep me");
    // /dev/null is a character device, so 100000 bytes are written without error.
    printer.device = "/dev/null";
    EXPECT_NO_THROW(SendToEscPosPrinter(printer, std::string(100000, 'x')));
}

// A stand-in for CUPS' lp: writes its arguments, one a line, and the job file's bytes beside
// itself, and fails with lp's words for the queue "missing".
std::filesystem::path FakeLp(const testing::TempFolder& dir) {
    const auto lp = dir / "lp";
    testing::WriteBytes(lp,
                        "#!/bin/sh\n"
                        "here=$(dirname \"$0\")\n"
                        "printf '%s\\n' \"$@\" > \"$here/args\"\n"
                        "for last; do :; done\n"
                        "cat \"$last\" > \"$here/job\"\n"
                        "if [ \"$2\" = missing ]; then\n"
                        "  echo 'lp: The printer or class does not exist.' >&2; exit 1\n"
                        "fi\n"
                        "echo 'request id is POS58-7 (1 file(s))'\n");
    // Made executable so that SendToEscPosPrinter can run it directly, without a shell.
    chmod(lp.c_str(), 0755);
    return lp;
}

TEST(EscPosPrinter, ACupsQueueGetsTheBytesRawThroughLpWithoutAShell) {
    testing::TempFolder dir;
    const auto lp = FakeLp(dir);
    EscPosSettings printer;
    printer.mode = ReceiptPrinterMode::EscPos;
    printer.connection = EscPosConnection::CupsQueue;
    // Shell syntax in a name is just part of the name: no shell ever sees it.
    printer.device = "POS58;touch${IFS}pwned";
    // Fourteen bytes given by explicit length, so the trailing NUL is part of the job and must
    // reach lp unchanged.
    const std::string bytes("\x1b\x40receipt\n\x1d\x56\x42\x00", 14);
    SendToEscPosPrinter(printer, bytes, {}, lp.string());
    const std::string args = testing::ReadBytes(dir / "args");
    // Everything before "--" must be exactly -d with the queue name as one argument, then -o raw
    // and -t with the title. Shell syntax in the name therefore stays text.
    EXPECT_EQ(args.substr(0, args.find("--")), "-d\nPOS58;touch${IFS}pwned\n-o\nraw\n-t\n小票\n");
    EXPECT_EQ(testing::ReadBytes(dir / "job"), bytes);
    // Checks both the working directory and the fake's folder, in case a shell had run the name as
    // a command.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // The job file is removed once lp has it.
    const std::string job = args.substr(args.find("--\n") + 3);
    EXPECT_FALSE(std::filesystem::exists(job.substr(0, job.size() - 1))) << job;

    printer.device = "missing";
    try {
        SendToEscPosPrinter(printer, bytes, {}, lp.string());
        ADD_FAILURE() << "a refused job was taken";
    } catch (const EscPosError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "打印队列 missing 没有接受打印任务：lp: The printer or class does not exist.");
    }
    try {
        // A path with nothing at it, so launching lp fails.
        SendToEscPosPrinter(printer, bytes, {}, (dir / "no-lp").string());
        ADD_FAILURE() << "no lp to run";
    } catch (const EscPosError& e) {
        EXPECT_EQ(std::string(e.what()), "找不到打印命令 lp，请安装 cups-client。");
    }
}

TEST(EscPosPrinter, OpensTheDrawerOnlyWhenOneIsSet) {
    PrintIni ini(k58mm, {}, {{"CashDrawer", "2"}});
    {
        testing::FakeEscPosPrinter printer;
        ini.set("Device", printer.address());
        OpenCashDrawer(ini.file());
        // Only the drawer pulse for the pin set, with no initialise, text or cut before or after
        // it.
        EXPECT_EQ(printer.received(), "\x1b\x70\x01\x19\xfa");
    }
    ini.set("CashDrawer", "0");
    // With no drawer set, opening it is an error, not a silent no-op.
    EXPECT_THROW(OpenCashDrawer(ini.file()), EscPosError);
}

TEST(EscPosSettings, MissingSectionPrintsThroughTheDialogAndValuesAreChecked) {
    testing::TempFolder dir;
    WriteDefaultPrintSettings(dir / "print.ini");
    // The defaults file has no EscPos section, so loading it must equal default settings, as must
    // loading a file that does not exist.
    EXPECT_EQ(EscPosSettings::Load(dir / "print.ini"), EscPosSettings{});
    EXPECT_EQ(EscPosSettings::Load(dir / "missing.ini"), EscPosSettings{});
    ProfileFile file(dir / "print.ini");
    file.writeString("Setting", "PaperWidth", "580");
    for (auto [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"Mode", "1"},
                                                          {"Connection", "1"},
                                                          {"Device", "/dev/usb/lp0"},
                                                          {"Columns", "400"},
                                                          {"Cut", "1"},
                                                          {"CashDrawer", "2"}}) {
        file.writeString("EscPos", key, value);
    }
    const EscPosSettings s = EscPosSettings::Load(dir / "print.ini");
    EXPECT_TRUE(s.usesEscPos());
    EXPECT_EQ(s.connection, EscPosConnection::DeviceFile);
    EXPECT_EQ(s.device, "/dev/usb/lp0");
    // 400 columns is out of range, so the count falls back to the one derived from the 580
    // PaperWidth (58 mm), which is 32.
    EXPECT_EQ(s.columns, 32) << "out of range: from the 58 mm paper";
    EXPECT_EQ(s.cut, EscPosCut::Full);
    EXPECT_TRUE(s.drawerConfigured());
    file.writeString("EscPos", "Columns", "42");
    // 42 is within range and is kept as written.
    EXPECT_EQ(EscPosSettings::Load(dir / "print.ini").columns, 42);
}

TEST(EscPosSettings, NetworkAddresses) {
    struct Case {
        const char* text;
        std::optional<NetworkAddress> address;
    } cases[] = {
        {"192.168.1.100:9100", NetworkAddress{"192.168.1.100", "9100"}},
        {"printer.local", NetworkAddress{"printer.local", "9100"}},
        {"[fe80::1]:9101", NetworkAddress{"fe80::1", "9101"}},
        {"fe80::1", NetworkAddress{"fe80::1", "9100"}},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:91a", std::nullopt},
        {":9100", std::nullopt},
        {"a b:9100", std::nullopt},
        {"[::1", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseNetworkAddress(c.text);
        // ASSERT stops the loop here, so the dereferences below never touch an absent address.
        ASSERT_EQ(parsed.has_value(), c.address.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->host, c.address->host) << c.text;
            EXPECT_EQ(parsed->port, c.address->port) << c.text;
        }
    }
}

}  // namespace
}  // namespace fotodesk
