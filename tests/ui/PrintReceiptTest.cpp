/*
 * Prints order, reprint and deposit receipts to PDF files in temporary folders, then checks each
 * result with the pdfinfo tool and with the text extracted from the PDF. WriteKeys writes the
 * default print.ini first and then overrides single keys in its Setting section, so each case
 * differs from the defaults only where it says. Order and OrderOf supply receipt data, and
 * PageSize parses the page size pdfinfo reports. Further tests cover how PreparePrintPage turns
 * print.ini into printer and page settings, and how RunPrintJob reports a failed, throwing or
 * cancelled job as a PrintOutcome instead of letting it escape.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QtTest>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "common/ProfileFile.h"
#include "customer/DepositReceipt.h"
#include "print/MakeReprintReceipt.h"
#include "print/PreparePrintPage.h"
#include "print/PrintDepositReceipt.h"
#include "print/PrintOrderReceipt.h"
#include "print/PrintSettingsForm.h"
#include "print/RunPrintJob.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// Fills every field of a receipt line. Unit price, fees and remark are fixed so callers give only
// what varies, and all values are text exactly as the receipt prints them.
ReceiptLine Line(const char* type, const char* category, const char* service, const char* length,
                 const char* width, const char* quantity, const char* area, const char* subtotal) {
    ReceiptLine line;
    line.processingType = type;
    line.category = category;
    line.service = service;
    line.length = length;
    line.width = width;
    line.unitPrice = "0.70";
    line.quantity = quantity;
    line.area = area;
    line.outputFee = "0.00";
    line.productionFee = "0.00";
    line.subtotal = subtotal;
    line.remark = "加急";
    return line;
}

// Two lines, one counted and one measured by length and width, whose sums match the summary lines:
// 15 + 2 = 17 items and 10.50 + 8.40 = 18.90. The customer name contains an apostrophe.
ReceiptData Order() {
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = "张三's 影楼";
    data.lines = {Line("", "数码冲印", "5寸", "", "", "15", "", "10.50"),
                  Line("喷绘", "写真", "背胶", "60", "20", "2", "0.2400", "8.40")};
    data.countAndAreaLine = "总数:17   总面积:0.2400";
    data.amountsLine = "金额:18.90  优惠:0.90  应收:18.00";
    data.cashLine = "收现:20.00  找零：2.00";
    data.balanceLine = "预存款余额:100.00  欠款总额:0.00";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

void WriteKeys(const std::filesystem::path& ini,
               const std::vector<std::pair<const char*, const char*>>& keys) {
    // The defaults go in first so that any key not listed keeps its default value; the loop then
    // overwrites only the listed keys.
    WriteDefaultPrintSettings(ini);
    ProfileFile file(ini);
    for (const auto& [key, value] : keys) {
        file.writeString("Setting", key, value);
    }
}

// A 58 mm roll as a shop sets it up: number and customer on lines of their own, and only the
// columns a roll has room for.
const std::vector<std::pair<const char*, const char*>> kRoll58 = {
    {"PaperWidth", "580"},   {"PaperHeight", "1932"}, {"PaperLeft", "10"},
    {"PaperRight", "10"},    {"blSumPayBack", "0"},   {"TypeWidth", "0"},
    {"ProductWidth", "240"}, {"NumWidth", "80"},      {"AreaWidth", "0"},
    {"PriceWidth", "0"},     {"shuchufeiWidth", "0"}, {"xiangcefeiWidth", "0"},
    {"TotalWidth", "110"},   {"BakupWidth", "0"},
};

// An order of the given number of lines with amounts of every width.
ReceiptData OrderOf(int lines) {
    // Starts from Order so the summary, cash, balance and time lines stay, and only the item lines
    // are replaced.
    ReceiptData data = Order();
    data.lines.clear();
    // The five amounts run from 4 to 8 characters, 0.70 up to 12345.67, so a column that cuts an
    // amount short would show.
    const char* amounts[] = {"10.50", "1234.50", "88.00", "12345.67", "0.70"};
    for (int i = 0; i < lines; ++i) {
        data.lines.push_back(Line("", "数码冲印", i % 3 ? "6寸" : "证件照一寸(8张)加急", "", "",
                                  std::to_string(i + 1).c_str(), "", amounts[i % 5]));
    }
    return data;
}

// The page size pdfinfo reports, in points.
QSizeF PageSize(const QString& pdf) {
    // Captures width and height from pdfinfo's "Page size: W x H pts" line. When the line is
    // missing, an empty QSizeF makes the later comparisons fail instead of crashing.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
            .match(testing::RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

}  // namespace

class PrintReceiptTest : public QObject {
    Q_OBJECT
private slots:
    void printsTheReceiptIntoAPdfOnA4AndOnA58mmRoll() {
        struct Case {
            QString name;
            std::vector<std::pair<const char*, const char*>> keys;
            QSizeF pageSize;  // as pdfinfo reports it, in whole points; a roll's length at most
        } cases[] = {
            {QStringLiteral("receipt-a4"), {}, {595, 842}},
            // A roll is as long as its lines: here far shorter than the preset's 548 points.
            {QStringLiteral("receipt-58mm-own-columns"), kRoll58, {164, 548 / 1.5}},
        };
        for (const Case& c : cases) {
            // A fresh folder for each case, so one case's print.ini cannot affect the next.
            fotodesk::testing::TempFolder dir;
            WriteKeys(dir / "print.ini", c.keys);
            const QString pdf = QString::fromStdString((dir / "receipt.pdf").string());
            // DataFolder over the temporary folder makes the printing code read the print.ini that
            // was just written there.
            QCOMPARE(PrintOrderReceiptToPdf(DataFolder(dir.path()), Order(), pdf),
                     PrintOutcome::Printed);
            testing::SavePageImage(pdf, c.name);

            QString text = testing::PdfText(pdf);
            // The shop title and the greeting come from the default settings; every other string
            // comes from Order.
            for (const char* expected :
                 {"晨星后期制作", "单号:20240315093012", "客户名称:张三's 影楼", "数码冲印-5寸",
                  "60×20", "总数:17", "总面积:0.2400", "金额:18.90", "应收:18.00", "找零：2.00",
                  "预存款余额:100.00", "时间:2024-03-15 09:30:12",
                  "备注:", "感谢惠顾！欢迎下次再来！"}) {
                QVERIFY2(text.contains(QString::fromUtf8(expected)),
                         qPrintable(c.name + QStringLiteral(": no ") + QString::fromUtf8(expected) +
                                    QStringLiteral("\n") + text));
            }
            const QSizeF size = PageSize(pdf);
            // Width is compared exactly. A4 is 595 points wide, and a 58 mm roll, 58 / 25.4 × 72 ≈
            // 164.4 points, comes out as 164 because page sizes are kept in whole points.
            QCOMPARE(size.width(), c.pageSize.width());
            if (c.keys.empty()) {
                QCOMPARE(size.height(), c.pageSize.height());
            } else {
                // The roll's height must fall between 100 points and the bound. 1932 tenths of a
                // mm is about 547.7 points, the preset's 548, and the bound 548 / 1.5 ≈ 365, so a
                // page sized to the full preset fails.
                QVERIFY2(size.height() > 100 && size.height() < c.pageSize.height(),
                         qPrintable(QString::number(size.height())));
            }
        }
    }

    void aRollReceiptIsAsLongAsItsLinesWithEveryAmountWhole_data() {
        QTest::addColumn<int>("paperType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("width");
        // Paper types 0 and 1 are the settings form's first two choices. An 80 mm roll is 80 /
        // 25.4 × 72 ≈ 226.8 points, expected as 227.
        QTest::newRow("58mm") << 0 << "receipt-58mm" << 164.0;
        QTest::newRow("80mm") << 1 << "receipt-80mm" << 227.0;
    }
    void aRollReceiptIsAsLongAsItsLinesWithEveryAmountWhole() {
        QFETCH(int, paperType);
        QFETCH(QString, name);
        QFETCH(double, width);
        std::vector<double> heights;
        // The same roll is printed with 2 and with 20 lines, and the two heights are compared
        // after the loop.
        for (int lines : {2, 20}) {
            fotodesk::testing::TempFolder dir;
            {
                // The roll as the settings dialog sets it up.
                PrintSettingsForm form(dir / "print.ini");
                form.choosePaperType(paperType);
                // save must succeed, because the receipt is then printed from the roll settings it
                // wrote.
                QVERIFY(form.save());
            }
            const ReceiptData data = OrderOf(lines);
            const QString pdf = QString::fromStdString((dir / "receipt.pdf").string());
            QCOMPARE(PrintOrderReceiptToPdf(DataFolder(dir.path()), data, pdf),
                     PrintOutcome::Printed);
            if (lines == 2) {
                testing::SavePageImage(pdf, name);
            }
            const QSizeF size = PageSize(pdf);
            // A tolerance of one point, since the roll's width in points is fractional before it
            // is rounded.
            QVERIFY2(std::abs(size.width() - width) < 1, qPrintable(name));
            heights.push_back(size.height());
            const QString info = testing::RunTool(QStringLiteral("pdfinfo"), {pdf});
            // Even 20 lines must stay on one page: the roll grows in length instead of breaking
            // into pages.
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                     qPrintable(info));

            const QString text = testing::PdfText(pdf);
            for (const ReceiptLine& line : data.lines) {
                // The item's name on its line, below it quantity × price and the amount whole.
                const QString figures =
                    QString::fromStdString(line.quantity + " × " + line.unitPrice + " ") +
                    QStringLiteral(".*") + QString::fromStdString(line.subtotal) +
                    QStringLiteral("\\n");
                QVERIFY2(text.contains(QRegularExpression(figures)),
                         qPrintable(figures + QStringLiteral("\n") + text));
            }
            for (const char* expected : {"数码冲印-证件照一寸(8张)加急", "应收:18.00", "找零：2.00",
                                         "时间:2024-03-15 09:30:12", "感谢惠顾！欢迎下次再来！"}) {
                QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
            }
        }
        // Half an A4 sheet is 842 / 2 = 421 points, and 548 is the roll preset's length in points.
        QVERIFY2(heights[0] < heights[1], "2 lines take less paper than 20");
        QVERIFY2(heights[0] < 842 / 2.0, "a short order takes far less than an A4 sheet");
        QVERIFY2(heights[0] < 548, "and less than the preset's length");
    }

    void reprintOnARollPrintsItsOwnLines() {
        fotodesk::testing::TempFolder dir;
        WriteKeys(dir / "print.ini", kRoll58);
        StoredOrderCells order;
        order.orderNumber = "20240315093012";
        order.customer = "guest";
        order.time = "2024-03-15 09:30:12";
        order.amount = "100.00";
        order.discount = "10.00";
        order.cashReceived = "50.00";
        order.totalQuantity = "15";
        order.totalArea = "0.0000";
        order.lines = Order().lines;
        const QString pdf = QString::fromStdString((dir / "reprint.pdf").string());
        // MakeReprintReceipt derives the summary from the stored cells. Amount 100.00 less
        // discount 10.00 gives 应收 90.00, and cash 50.00 less 90.00 gives the order's debt of
        // -40.00. The remark becomes 重新打印, and no deposit balance line is printed.
        QCOMPARE(PrintOrderReceiptToPdf(DataFolder(dir.path()), MakeReprintReceipt(order), pdf),
                 PrintOutcome::Printed);
        testing::SavePageImage(pdf, QStringLiteral("receipt-58mm-reprint"));
        QString text = testing::PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("收现:50.00")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("本单欠款：-40.00")));
        QVERIFY(text.contains(QStringLiteral("应收:90.00")));
        QVERIFY(text.contains(QStringLiteral("备注:重新打印")));
        QVERIFY(!text.contains(QStringLiteral("预存款余额")));
    }

    void depositReceiptInAPdfSearchesAsPrinted() {
        fotodesk::testing::TempFolder dir;
        // The receipt's fields are given by position, in DepositReceiptData's order.
        const DepositReceiptData receipt{
            "户工金面欠寸小方一", "2024/03/05 09:07:01", "充值", "+100.00", "100.00", "管理员",
            "一寸照片预付"};
        const QString pdf = QString::fromStdString((dir / "deposit.pdf").string());
        QCOMPARE(PrintDepositReceiptToPdf(DataFolder(dir.path()), receipt, pdf),
                 PrintOutcome::Printed);
        testing::SavePageImage(pdf, QStringLiteral("deposit-receipt"));
        const QString text = testing::PdfText(pdf);
        // Every line that DepositReceipt::lines builds must appear in the extracted text, so the
        // printed receipt can be searched as text and is not only drawn.
        for (const std::string& line : DepositReceipt::lines(receipt)) {
            QVERIFY2(text.contains(QString::fromStdString(line)),
                     qPrintable(QString::fromStdString("no " + line + "\n") + text));
        }
        // With no print.ini written beforehand, the deposit receipt uses A4, 595 by 842 points.
        QVERIFY2(testing::RunTool(QStringLiteral("pdfinfo"), {pdf})
                     .contains(QStringLiteral("595 x 842 pts")),
                 "A4");
    }

    void pageIsPreparedFromPrintIni() {
        fotodesk::testing::TempFolder dir;
        // PaperDirection 0 selects landscape. PaperRight and PaperBottom are not listed, so they
        // keep their defaults.
        WriteKeys(dir / "print.ini", {{"PaperWidth", "580"},
                                      {"PaperHeight", "1932"},
                                      {"PaperDirection", "0"},
                                      {"PaperLeft", "0"},
                                      {"PaperTop", "100"}});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / "x.pdf").string()));
        PreparedPrintPage page = PreparePrintPage(printer, dir / "print.ini");
        // print.ini values are tenths of a mm and become device pixels as value × dpi / 254,
        // rounded down.
        const int dpi = printer.resolution();
        QCOMPARE(page.settings.horizontalDpi, dpi);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
        // Landscape: the length runs across. Page sizes are kept in whole points.
        QVERIFY(std::abs(paper.width() - 1932 * dpi / 254) <= dpi / 72);
        QVERIFY(std::abs(paper.height() - 580 * dpi / 254) <= dpi / 72);
        // A PDF has no unprintable border: the rectangle is the sheet less the margins.
        QCOMPARE(page.rect.left, 0);
        QCOMPARE(page.rect.top, 100 * dpi / 254);
        // The default right and bottom margin is 20 tenths of a mm: at 1200 dpi, 20 × 1200 / 254 =
        // 94 pixels.
        QCOMPARE(page.rect.right, paper.width() - 20 * dpi / 254);
        QCOMPARE(page.rect.bottom, paper.height() - 20 * dpi / 254);
    }

    void absurdPaperSizesStillPrint() {
        // Zero, negative, tiny, huge and non-numeric values each go into the width, height and top
        // margin. Every one must still produce a PDF within 20 seconds.
        for (const char* size : {"0", "-50", "1", "100000", "abc"}) {
            fotodesk::testing::TempFolder dir;
            WriteKeys(dir / "print.ini",
                      {{"PaperWidth", size}, {"PaperHeight", size}, {"PaperTop", size}});
            QElapsedTimer timer;
            timer.start();
            const QString pdf = QString::fromStdString((dir / "r.pdf").string());
            QCOMPARE(PrintOrderReceiptToPdf(DataFolder(dir.path()), Order(), pdf),
                     PrintOutcome::Printed);
            QVERIFY2(timer.elapsed() < 20000, size);
            QVERIFY(QFile::exists(pdf));
        }
    }

    void aRefusedJobFailsQuietly() {
        fotodesk::testing::TempFolder dir;
        // The folder does not exist, so the PDF cannot be written. The job must report Failed
        // instead of throwing.
        const QString pdf = QString::fromStdString((dir / "no-such-folder" / "r.pdf").string());
        QCOMPARE(PrintOrderReceiptToPdf(DataFolder(dir.path()), Order(), pdf),
                 PrintOutcome::Failed);
        // print.ini is still written from the defaults, even though the job failed.
        QVERIFY(std::filesystem::exists(dir / "print.ini"));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / "t.pdf").string()));
        // A drawing step that throws must end as Failed instead of leaving RunPrintJob through an
        // exception.
        auto throwing = [](Canvas&, const DrawRect&) { throw std::runtime_error("broken"); };
        QCOMPARE(RunPrintJob(
                     printer, [](QPrinter&) { return DrawRect{}; }, throwing),
                 PrintOutcome::Failed);
    }

    void cancellingThePrinterDialogPrintsNothing() {
        bool prepared = false;
        // Registered before RunPrintJob, because the print dialog runs modally and blocks until it
        // is answered. Rejecting it is the operator's cancel.
        fotodesk::testing::WhenModalOpens<QPrintDialog>([](QPrintDialog* dialog) {
            fotodesk::testing::SaveScreenshot(dialog, QStringLiteral("print-dialog"));
            dialog->reject();
        });
        // With a null printer, RunPrintJob first asks for one through the print dialog, which the
        // handler above rejects.
        PrintOutcome outcome = RunPrintJob(
            nullptr,
            [&prepared](QPrinter&) {
                prepared = true;
                return DrawRect{};
            },
            [](Canvas&, const DrawRect&) {});
        QCOMPARE(outcome, PrintOutcome::Cancelled);
        // The prepare step never ran, so nothing is laid out once the dialog is cancelled.
        QVERIFY(!prepared);
    }
};

QTEST_MAIN(PrintReceiptTest)
#include "PrintReceiptTest.moc"
