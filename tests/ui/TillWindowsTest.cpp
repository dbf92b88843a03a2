/*
 * Drives three till windows end to end on both database engines: the shift close dialog, the sales
 * report dialog and the audit log dialog. Each test seeds a TestDatabase with orders, deposit
 * movements, debt write-offs or audit entries through the helpers in the anonymous namespace. It
 * then opens the dialog with a ScriptedPrompter and a FixedClock and reads figures from its
 * widgets by their object names. Every question and message must be scripted on the prompter
 * before the click that raises it, and the test asserts finished() afterwards. Stored rows, drawn
 * slips, PDFs and exported sheets are then checked against the same numbers.
 */
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include "HistoryFixture.h"
#include "RecordingCanvas.h"
#include "ScriptedPrompter.h"
#include "StoredSheet.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "audit/AuditLog.h"
#include "audit/CAuditLogDlg.h"
#include "common/Clock.h"
#include "history/CReportDlg.h"
#include "print/PrintClosingSlip.h"
#include "print/PrintSettings.h"
#include "till/CShiftCloseDlg.h"
#include "till/ClosingSlip.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// The default operator of every helper row and the owner of the shift. Rows written under another
// name, such as 店长, fall outside this clerk's shift.
constexpr const char* kClerk = "店员甲";

// An order saved by an operator at a counter, with what it took.
void Order(Database& db, const char* dh, const char* at, const char* je, const char* xs,
           const char* method, const char* taken, const char* by = kClerk) {
    // The customer and counter are fixed, the payment way goes into zffs and the taken amount into
    // ssje. The shift's cash figures are read from these two fields.
    db.insert("lsdj", {{"dh", std::string(dh)},
                       {"khmc", std::string("张三")},
                       {"sj", std::string(at)},
                       {"je", std::string(je)},
                       {"yh", std::string("")},
                       {"xs", std::string(xs)},
                       {"czy", std::string(by)},
                       {"jqm", std::string("前台1")},
                       {"zffs", std::string(method)},
                       {"ssje", std::string(taken)}});
    // Each order gets exactly one service line, which is why the first test expects the detail
    // count to equal the order count.
    testing::AddLine(db, dh, testing::ServiceLine("数码冲印", "6寸", "1.50", "10", je));
}

// Writes a yck row for the fixed customer. kind is the text the close matches (the tests use 充值
// and 退还), and je keeps its sign as passed.
void Movement(Database& db, const char* at, const char* kind, const char* je, const char* ye) {
    db.insert("yck", {{"kh", std::string("张三")},
                      {"sj", std::string(at)},
                      {"lx", std::string(kind)},
                      {"je", std::string(je)},
                      {"ye", std::string(ye)},
                      {"jsr", std::string(kClerk)},
                      {"czy", std::string(kClerk)}});
}

// Writes an hxjl row with the same amount in je and sje. how is the payment way, so a cash
// write-off adds to the drawer and a deposit one does not, as the second test checks.
void WriteOff(Database& db, const char* at, const char* amount, const char* how) {
    db.insert("hxjl", {{"kh", std::string("张三")},
                       {"sj", std::string(at)},
                       {"je", std::string(amount)},
                       {"sje", std::string(amount)},
                       {"jsr", std::string(kClerk)},
                       {"czy", std::string(kClerk)},
                       {"fs", std::string(how)}});
}

QString TableCell(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    // item returns null for a cell never filled, so such a cell reads as an empty string instead
    // of crashing the test.
    return item ? item->text() : QString();
}

// The figure of a caption in the shift close's table.
QString Figure(QWidget* dialog, const QString& caption) {
    // Scans column 0 for the caption and returns column 1 of the first matching row.
    auto* table = testing::Control<QTableWidget>(dialog, CShiftCloseDlg::kFigures);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (TableCell(table, row, 0) == caption) {
            return TableCell(table, row, 1);
        }
    }
    // A caption that is not found comes back as marked text, so a failing QCOMPARE names the
    // absent caption instead of comparing against an empty string.
    return QStringLiteral("<missing %1>").arg(caption);
}

// Rebuilds the exact confirmation the dialog asks before closing, and the prompter matches the
// whole string. The figures are passed already formatted, e.g. "322.50", "325.00", "长款 2.50".
std::string ClosingQuestion(const char* expected, const char* counted, const char* difference) {
    return "应有现金：" + std::string(expected) + "\n实点现金：" + counted + "\n差额：" +
           difference + "\n\n确定交班结账吗？结账后本班数字不能再修改。";
}

// The rows of a test that runs on both engines: the file and, when a test server is given,
// PostgreSQL.
void AddEngineRows() {
    // Every test has a _data slot calling this, so each runs twice. The postgres row is skipped
    // inside the test by TILL_ENGINE_OF_ROW when no server is configured.
    QTest::addColumn<bool>("onServer");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgres") << true;
}

}  // namespace

// The engine of the current row; the server row skips without a test server.
#define TILL_ENGINE_OF_ROW(kind)                        \
    QFETCH(bool, onServer);                             \
    if (onServer && !fotodesk::testing::TestServer()) { \
        QSKIP(fotodesk::testing::kNoServerMessage);     \
    }                                                   \
    const Database::Kind kind = onServer ? Database::Kind::Postgres : Database::Kind::Sqlite

// Qt Test runs each private slot as a case, fed the engine rows by the matching _data slot.
class TillWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void closesAShiftOverThenTheNextShort_data() { AddEngineRows(); }
    void closesAShiftOverThenTheNextShort() {
        TILL_ENGINE_OF_ROW(engine);
        testing::TestDatabase t(engine);
        // The actor is the same clerk and counter that later appear in the stored close.
        t.db().setActor({kClerk, "前台1"});
        // The clerk's day: a cash order with change, a deposit order, one on credit, a
        // partly paid one, a top-up and a refund in cash; another operator's order does not
        // count.
        Order(t.db(), "1", "2026-12-13 09:10:00", "30.00", "50", "现金结算", "30.00");
        Order(t.db(), "2", "2026-12-13 10:00:00", "45.00", "45", "预存款结算", "45.00");
        Order(t.db(), "3", "2026-12-13 11:00:00", "80.00", "0", "欠款待销", "0.00");
        Order(t.db(), "4", "2026-12-13 12:00:00", "25.00", "12.5", "现金结算", "12.50");
        Order(t.db(), "5", "2026-12-13 12:30:00", "999.00", "999", "现金结算", "999.00", "店长");
        Movement(t.db(), "2026-12-13 13:00:00", "充值", "+100", "100.00");
        Movement(t.db(), "2026-12-13 14:00:00", "退还", "-20", "80.00");

        testing::ScriptedPrompter prompter;
        // The fixed clock puts the close at 18:00, which becomes js of the stored row and part of
        // the slip's name.
        FixedClock clock({2026, 12, 13, 18, 0, 0});
        std::vector<ShiftCloseRecord> printed;
        // Only TakeOrders is granted, so the operator box below must stay disabled.
        const Operator clerk{kClerk, testing::Granting({Right::TakeOrders})};
        {
            // Print requests are captured into printed instead of going to a printer. The block
            // ends the dialog's life before the stored rows are read.
            CShiftCloseDlg dialog(t.db(), prompter, clock, clerk,
                                  [&](const ShiftCloseRecord& r) { printed.push_back(r); });
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("交班结账"));
            // Without the right tjcx the clerk sees only the own shift.
            QVERIFY(!testing::Control<QComboBox>(&dialog, CShiftCloseDlg::kOperator)->isEnabled());
            // Orders 1 to 4 count; order 5, saved by 店长, does not.
            QCOMPARE(Figure(&dialog, QStringLiteral("订单数")), QStringLiteral("4"));
            QCOMPARE(Figure(&dialog, QStringLiteral("明细数")), QStringLiteral("4"));
            // 30 + 45 + 80 + 25 = 180.00, with the deposit and credit orders included.
            QCOMPARE(Figure(&dialog, QStringLiteral("销售金额")), QStringLiteral("180.00"));
            // Only ssje of cash orders counts: 30.00 from order 1 (not its xs of 50) plus 12.50
            // from order 4.
            QCOMPARE(Figure(&dialog, QStringLiteral("订单现金")), QStringLiteral("42.50"));
            QCOMPARE(Figure(&dialog, QStringLiteral("预存款支付")), QStringLiteral("45.00"));
            // 80.00 from order 3 plus the unpaid 12.50 of order 4.
            QCOMPARE(Figure(&dialog, QStringLiteral("新增欠款")), QStringLiteral("92.50"));
            QCOMPARE(Figure(&dialog, QStringLiteral("现金充值")), QStringLiteral("100.00"));
            QCOMPARE(Figure(&dialog, QStringLiteral("现金退款")), QStringLiteral("20.00"));
            auto* expected = testing::Control<QLabel>(&dialog, CShiftCloseDlg::kExpected);
            // 42.50 order cash + 100.00 top-up − 20.00 refund = 122.50. Deposit payments and new
            // debt stay out of the drawer.
            QCOMPARE(expected->text(), QStringLiteral("122.50"));

            // An opening float raises what should be there, as typed.
            testing::SetText(&dialog, CShiftCloseDlg::kOpeningFloat, QStringLiteral("２００"));
            // The full-width ２００ is read as 200, so 122.50 + 200 = 322.50.
            QCOMPARE(expected->text(), QStringLiteral("322.50"));
            testing::SetText(&dialog, CShiftCloseDlg::kOpeningFloat, QStringLiteral("abc"));
            // Text that is not a number blanks the expected figure rather than leaving an old
            // value.
            QCOMPARE(expected->text(), QString());
            testing::SetText(&dialog, CShiftCloseDlg::kOpeningFloat, QStringLiteral("200"));
            testing::SetText(&dialog, CShiftCloseDlg::kCounted, QStringLiteral("325"));
            auto* difference = testing::Control<QLabel>(&dialog, CShiftCloseDlg::kDifference);
            // 325 − 322.50 = 2.50 over, shown with 长款. The second shift shows the short case with
            // 短款.
            QCOMPARE(difference->text(), QStringLiteral("长款 2.50"));
            testing::SaveScreenshot(&dialog, QStringLiteral("shift-close-over"));

            // Scripted before the click: the confirmation shows the counted cash to two decimals
            // and is answered yes, then the closed message follows.
            prompter
                .expectAsk(kTitleConfirm, ClosingQuestion("322.50", "325.00", "长款 2.50"), true)
                .expectTell(kTitleApplication, ShiftClose::kClosedMessage);
            testing::Click(&dialog, CShiftCloseDlg::kClose);
            // On failure the prompter's report says which scripted prompt was missed or
            // unexpected.
            QVERIFY2(prompter.finished(), prompter.report().c_str());
            // One close hands exactly one record to the print callback.
            QCOMPARE(printed.size(), size_t(1));
            // The next shift starts with the counted cash in the drawer and nothing else.
            QCOMPARE(testing::Control<QLineEdit>(&dialog, CShiftCloseDlg::kOpeningFloat)->text(),
                     QStringLiteral("325.00"));
            // After closing, the dialog refreshes to an empty new shift.
            QCOMPARE(Figure(&dialog, QStringLiteral("订单数")), QStringLiteral("0"));
        }
        Rows stored = t.db().query("select czy,jqm,ks,js,kcxj,ydxj,sdxj,ce,xjsk from jbjz");
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].text("czy"), std::string(kClerk));
        QCOMPARE(stored[0].text("jqm"), std::string("前台1"));
        // ks holds only the date for the day's first close, while js holds the clock's full time.
        QCOMPARE(stored[0].text("ks"), std::string("2026-12-13"));
        QCOMPARE(stored[0].text("js"), std::string("2026-12-13 18:00:00"));
        QCOMPARE(stored[0].text("kcxj"), std::string("200.00"));
        QCOMPARE(stored[0].text("ydxj"), std::string("322.50"));
        QCOMPARE(stored[0].text("sdxj"), std::string("325.00"));
        // ce is signed, positive when the drawer is over.
        QCOMPARE(stored[0].text("ce"), std::string("2.50"));

        // The slip of the close, laid out on the receipt paper.
        testing::RecordingCanvas canvas;
        PrintSettings settings;
        // 203 dpi both ways and a very tall area, so the whole slip is recorded in one pass.
        settings.verticalDpi = settings.horizontalDpi = 203;
        ClosingSlip::Draw(canvas, {0, 0, 440, 100000}, settings, printed[0]);
        const std::string& slip = canvas.record();
        for (const char* text : {"交班结账单", "操作员：", "店员甲", "实点现金：", "325.00",
                                 "应有现金：", "322.50", "差额：", "长款 2.50", "签字："}) {
            QVERIFY2(slip.find(text) != std::string::npos, text);
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("closing-slip.pdf"));
        // The same record printed to a PDF, which the page image, text and title checks read back.
        QCOMPARE(PrintClosingSlipToPdf(t.dataFolder(), printed[0], pdf), PrintOutcome::Printed);
        testing::SavePageImage(pdf, QStringLiteral("closing-slip"));
        const QString text = testing::PdfText(pdf);
        // The first close covers its day from midnight; the start shows that time of day.
        for (const char* expectedText :
             {"交班结账单", "实点现金", "325.00", "2.50", "2026-12-13 00:00:00"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expectedText)), qPrintable(text));
        }
        // The slip's PDF and print job are named after the shift, not "小票".
        const QString name = QStringLiteral("交班结账_店员甲_2026-12-13_18-00-00");
        // Reads the document title through the pdfinfo tool; the padded label matches its output
        // layout.
        const QString info = testing::RunTool(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("Title:           ") + name), qPrintable(info));
        QString proposed;
        // Registered before the print call so the modal print dialog is caught when it opens. The
        // handler reads its proposed document name and rejects it, which PrintClosingSlip reports
        // as Cancelled.
        testing::WhenModalOpens<QPrintDialog>([&proposed](QPrintDialog* printDialog) {
            proposed = printDialog->printer()->docName();
            printDialog->reject();
        });
        QCOMPARE(PrintClosingSlip(nullptr, t.dataFolder(), printed[0]), PrintOutcome::Cancelled);
        QCOMPARE(proposed, name);

        // A correction after the close shows in the next shift: the first order is deleted
        // (its cash goes back out of the drawer) and a new cash order comes in.
        clock.set({2026, 12, 13, 21, 0, 0});
        // The audit entry keeps the deleted order's fields as text. With cash and ssje 30.00, it
        // becomes 删单退现 of 30.00 in the next shift, although the order was sold in the first.
        AuditLog::Record(t.db(), {2026, 12, 13, 19, 0, 0}, AuditLog::kOrderDeleted, "1",
                         "dh=1\nczy=店员甲\nsj=2026-12-13 09:10:00\nje=30.00\nyh=\nxs=50\n"
                         "zffs=现金结算\nssje=30.00",
                         "");
        // Only the audit entry is left to show that order 1 existed.
        t.db().execute("delete from lsdj where dh='1'");
        Order(t.db(), "6", "2026-12-13 20:00:00", "50.00", "50", "现金结算", "50.00");
        CShiftCloseDlg next(t.db(), prompter, clock, clerk,
                            [&](const ShiftCloseRecord& r) { printed.push_back(r); });
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QCOMPARE(Figure(&next, QStringLiteral("删单退现")), QStringLiteral("30.00"));
        // 325.00 carried float + 50.00 from order 6 − 30.00 deleted cash = 345.00. The morning's
        // top-up and refund stay with the first shift.
        QCOMPARE(testing::Control<QLabel>(&next, CShiftCloseDlg::kExpected)->text(),
                 QStringLiteral("345.00"));
        testing::SetText(&next, CShiftCloseDlg::kCounted, QStringLiteral("340"));
        QCOMPARE(testing::Control<QLabel>(&next, CShiftCloseDlg::kDifference)->text(),
                 QStringLiteral("短款 5.00"));
        testing::SaveScreenshot(&next, QStringLiteral("shift-close-short"));
        prompter.expectAsk(kTitleConfirm, ClosingQuestion("345.00", "340.00", "短款 5.00"), true)
            .expectTell(kTitleApplication, ShiftClose::kClosedMessage);
        testing::Click(&next, CShiftCloseDlg::kClose);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        // Ordered by bh so the rows come in the order the shifts were closed.
        stored = t.db().query("select kcxj,ydxj,sdxj,ce,sctk from jbjz order by bh");
        QCOMPARE(stored.size(), size_t(2));
        // The second close starts from the first one's counted cash.
        QCOMPARE(stored[1].text("kcxj"), std::string("325.00"));
        QCOMPARE(stored[1].text("sctk"), std::string("30.00"));
        QCOMPARE(stored[1].text("ydxj"), std::string("345.00"));
        // A shortage is stored negative.
        QCOMPARE(stored[1].text("ce"), std::string("-5.00"));
        // The first close keeps its figures.
        QCOMPARE(stored[0].text("ydxj"), std::string("322.50"));
        // The printed record carries the same signed difference as the stored row.
        QCOMPARE(printed.back().difference.text(), std::string("-5.00"));

        // A chosen day is for checking only.
        testing::Control<QRadioButton>(&next, CShiftCloseDlg::kChosenDay)->setChecked(true);
        // Closing is offered only for the current shift.
        QVERIFY(!testing::Control<QPushButton>(&next, CShiftCloseDlg::kClose)->isEnabled());
        // The chosen day counts the clerk's orders 2, 3, 4 and 6 again, since order 1 was deleted
        // and order 5 is another operator's.
        QCOMPARE(Figure(&next, QStringLiteral("订单数")), QStringLiteral("4"));
    }

    // Debts paid from the deposit, and the deposit given back for an order of an earlier day
    // deleted in this shift, have their lines on the window and the slip and leave the cash
    // that should be in the drawer alone.
    void depositLinesShowButStayOutOfTheDrawer_data() { AddEngineRows(); }
    void depositLinesShowButStayOutOfTheDrawer() {
        TILL_ENGINE_OF_ROW(engine);
        testing::TestDatabase t(engine);
        t.db().setActor({kClerk, "前台1"});
        Order(t.db(), "1", "2026-12-13 09:10:00", "30.00", "30", "现金结算", "30.00");
        // A cash write-off of 20.00 adds to the drawer.
        WriteOff(t.db(), "2026-12-13 10:00:00", "20.00", "现金结算");
        // A deposit write-off of 35.00 gets its own line but adds no cash.
        WriteOff(t.db(), "2026-12-13 11:00:00", "35.00", "预存款结算");
        // Order 7 is from 12 December and was paid from the deposit. Deleting it in this shift
        // gives its 45.00 back to the deposit, not out of the drawer.
        AuditLog::Record(t.db(), {2026, 12, 13, 12, 0, 0}, AuditLog::kOrderDeleted, "7",
                         "dh=7\nczy=店员甲\nsj=2026-12-12 09:00:00\nje=45.00\nyh=\nxs=45\n"
                         "zffs=预存款结算\nssje=45.00",
                         "");
        testing::ScriptedPrompter prompter;
        FixedClock clock({2026, 12, 13, 18, 0, 0});
        std::vector<ShiftCloseRecord> printed;
        CShiftCloseDlg dialog(t.db(), prompter, clock,
                              {kClerk, testing::Granting({Right::TakeOrders})},
                              [&](const ShiftCloseRecord& r) { printed.push_back(r); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Figure(&dialog, QStringLiteral("现金收欠款")), QStringLiteral("20.00"));
        QCOMPARE(Figure(&dialog, QStringLiteral("预存款收欠款")), QStringLiteral("35.00"));
        // No cash-paid order was deleted, so the cash line is zero.
        QCOMPARE(Figure(&dialog, QStringLiteral("删单退现")), QStringLiteral("0.00"));
        QCOMPARE(Figure(&dialog, QStringLiteral("删单退预存款")), QStringLiteral("45.00"));
        auto* expected = testing::Control<QLabel>(&dialog, CShiftCloseDlg::kExpected);
        // 30.00 order cash + 20.00 cash write-off = 50.00. The 35.00 and 45.00 deposit lines are
        // left out.
        QCOMPARE(expected->text(), QStringLiteral("50.00"));
        testing::SaveScreenshot(&dialog, QStringLiteral("shift-close-deposit-lines"));

        testing::SetText(&dialog, CShiftCloseDlg::kCounted, QStringLiteral("50"));
        // Counted equals expected, so the difference reads a plain 0.00 with neither 长款 nor 短款.
        prompter.expectAsk(kTitleConfirm, ClosingQuestion("50.00", "50.00", "0.00"), true)
            .expectTell(kTitleApplication, ShiftClose::kClosedMessage);
        testing::Click(&dialog, CShiftCloseDlg::kClose);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(printed.size(), size_t(1));
        const Rows stored = t.db().query("select xjhx, yckhx, sctk, sctyck, ydxj from jbjz");
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].text("xjhx"), std::string("20.00"));
        QCOMPARE(stored[0].text("yckhx"), std::string("35.00"));
        QCOMPARE(stored[0].text("sctyck"), std::string("45.00"));
        QCOMPARE(stored[0].text("ydxj"), std::string("50.00"));

        // The slip of the close, and of the close as stored, print the lines with their values.
        for (const ShiftCloseRecord& record :
             {printed[0], ShiftClose::Closes(t.db(), kClerk, 1).at(0)}) {
            testing::RecordingCanvas canvas;
            PrintSettings settings;
            settings.verticalDpi = settings.horizontalDpi = 203;
            ClosingSlip::Draw(canvas, {0, 0, 440, 100000}, settings, record);
            const std::string& slip = canvas.record();
            for (const char* text : {"预存款收欠款：", "35.00", "删单退预存款：", "45.00"}) {
                QVERIFY2(slip.find(text) != std::string::npos, text);
            }
        }
    }

    void anOperatorWithTheRightSeesOthersShifts_data() { AddEngineRows(); }
    void anOperatorWithTheRightSeesOthersShifts() {
        TILL_ENGINE_OF_ROW(engine);
        testing::TestDatabase t(engine);
        testing::ScriptedPrompter prompter;
        FixedClock clock({2026, 12, 13, 18, 0, 0});
        Order(t.db(), "1", "2026-12-13 09:10:00", "30.00", "30", "现金结算", "30.00");
        // All rights are granted, which enables the operator box. The empty callback means no
        // printing is expected here.
        CShiftCloseDlg dialog(t.db(), prompter, clock, {"管理员", RightsSet::all()}, {});
        auto* box = testing::Control<QComboBox>(&dialog, CShiftCloseDlg::kOperator);
        QVERIFY(box->isEnabled());
        // The clerk is added to the box by hand and then selected, which switches the figures to
        // that clerk's shift.
        box->addItem(QString::fromUtf8(kClerk));
        box->setCurrentText(QString::fromUtf8(kClerk));
        // 30.00 is order 1's cash; the figures follow the selection change without any further
        // click.
        QCOMPARE(Figure(&dialog, QStringLiteral("订单现金")), QStringLiteral("30.00"));
        // Nothing is scripted, so no prompt may have been raised.
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void showsTheReportWithChartsAndTables_data() { AddEngineRows(); }
    void showsTheReportWithChartsAndTables() {
        TILL_ENGINE_OF_ROW(engine);
        testing::TestDatabase t(engine);
        Order(t.db(), "1", "2026-12-01 09:10:00", "30.00", "30", "现金结算", "30.00");
        // Order 2 belongs to 店长, yet the report still counts it in its totals.
        Order(t.db(), "2", "2026-12-03 10:00:00", "45.00", "45", "预存款结算", "45.00", "店长");
        Order(t.db(), "3", "2026-12-08 11:00:00", "80.00", "0", "欠款待销", "0.00");
        // An extra detail line for order 3 with a different kind.
        t.db().insert("djmx", {{"dh", std::string("3")},
                               {"ywlx", std::string("相纸")},
                               {"xj", std::string("80.00")}});
        testing::ScriptedPrompter prompter;
        FixedClock clock({2026, 12, 13, 18, 0, 0});
        std::vector<std::filesystem::path> opened;
        CReportDlg dialog(t.db(), t.dataFolder(), prompter, clock,
                          [&](const std::filesystem::path& f) {
                              opened.push_back(f);
                              return true;
                          });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tabs = testing::Control<QTabWidget>(&dialog, CReportDlg::kSections);
        // The report has seven sections.
        QCOMPARE(tabs->count(), 7);
        auto* sales = testing::Control<QTableWidget>(&dialog, CReportDlg::kFirstTable);
        QCOMPARE(TableCell(sales, 0, 0), QStringLiteral("2026-12-01"));
        // The last row is the total, 30 + 45 + 80 = 155.00, with every operator's orders included.
        QCOMPARE(TableCell(sales, sales->rowCount() - 1, 3), QStringLiteral("155.00"));
        // Every day of the period to today, the quiet ones at zero, then the total.
        QCOMPARE(sales->rowCount(), 13 + 1);
        QCOMPARE(TableCell(sales, 1, 0), QStringLiteral("2026-12-02"));
        QCOMPARE(TableCell(sales, 1, 3), QStringLiteral("0.00"));
        // The amounts axis goes up in round steps: 0, 10, … 80 for bars of 30, 45 and 80.
        auto* chart = testing::Control<QChartView>(&dialog, CReportDlg::kFirstChart)->chart();
        const auto axes = chart->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 1);
        auto* amounts = qobject_cast<QValueAxis*>(axes.front());
        QVERIFY(amounts != nullptr);
        QCOMPARE(amounts->min(), 0.0);
        QCOMPARE(amounts->max(), 80.0);
        // Nine ticks cover 0 to 80 in steps of 10.
        QCOMPARE(amounts->tickCount(), 9);
        QCOMPARE(amounts->labelFormat(), QStringLiteral("%.0f"));
        testing::SaveScreenshot(&dialog, QStringLiteral("report-view"));
        // Index 1 selects weekly grouping, which takes effect only after Run.
        testing::Control<QComboBox>(&dialog, CReportDlg::kGrouping)->setCurrentIndex(1);
        testing::Click(&dialog, CReportDlg::kRun);
        // Looked up again after Run rather than reusing the old pointer.
        sales = testing::Control<QTableWidget>(&dialog, CReportDlg::kFirstTable);
        // 1 December 2026 is a Tuesday, so its week is labelled from Monday 30 November.
        QCOMPARE(TableCell(sales, 0, 0), QStringLiteral("2026-11-30起"));
        tabs->setCurrentIndex(5);
        testing::SaveScreenshot(&dialog, QStringLiteral("report-view-payments"));

        // The save dialog starts at the data folder's test.xls; a cancel writes nothing and
        // says nothing.
        QStringList proposed;
        QString answer;
        // Stands in for the file dialog; an empty answer acts as a cancel.
        dialog.setExportFileChooser([&](QWidget*, const QString& offered) {
            proposed << offered;
            return answer;
        });
        testing::Click(&dialog, CReportDlg::kExport);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(proposed,
                 QStringList{QString::fromStdString((t.folder().path() / "test.xls").string())});
        QVERIFY(!std::filesystem::exists(t.folder().path() / "test.xls"));
        QVERIFY(opened.empty());

        const std::filesystem::path chosen = t.folder().path() / "十二月报表.xls";
        answer = QString::fromStdString(chosen.string());
        // Answering yes to the done question opens the written file through the callback.
        prompter.expectAsk(kTitleHint, SpreadsheetExport::DoneQuestion(chosen), true);
        testing::Click(&dialog, CReportDlg::kExport);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(opened, std::vector<std::filesystem::path>{chosen});
        // The default name is never written when another path is chosen.
        QVERIFY(!std::filesystem::exists(t.folder().path() / "test.xls"));

        // The weekly sales as the sheet stores them: labels texts, the order count a number,
        // the amounts numbers shown with two decimals; the shares of the payment ways texts.
        std::map<std::string, testing::StoredCell> cells = testing::ReadStoredCells(chosen);
        QCOMPARE(cells["A3"].value, std::string(SalesReport::kSalesTitle));
        QVERIFY(!cells["A5"].number);
        QCOMPARE(cells["A5"].value, std::string("2026-11-30起"));
        QVERIFY(cells["B5"].number);
        // The order count is a whole number in General format, and amounts use 0.00.
        QCOMPARE(cells["B5"].format, std::string("General"));
        QVERIFY(cells["C5"].number);
        QCOMPARE(cells["C5"].format, std::string("0.00"));
        // Data rows start at row 5, below the title in A3. The section's last row, its total,
        // therefore sits at row 4 plus the row count.
        const std::string total = "D" + std::to_string(4 + dialog.sections()[0].rows.size());
        // The stored value is 155; the 0.00 format supplies the two decimals.
        QCOMPARE(cells[total].value, std::string("155"));
        QVERIFY(cells[total].number);
        QCOMPARE(cells[total].format, std::string("0.00"));
        bool shares = false;
        // Every cell ending in % is a share and must be text. Every numeric cell must use one of
        // the two formats.
        for (const auto& [ref, cell] : cells) {
            if (!cell.value.empty() && cell.value.back() == '%') {
                shares = true;
                QVERIFY2(!cell.number, ref.c_str());
            }
            if (cell.number) {
                QVERIFY2(cell.format == "General" || cell.format == "0.00", ref.c_str());
            }
        }
        // At least one share must exist, so the loop cannot pass without checking anything.
        QVERIFY(shares);
    }

    void theAuditLogIsFoundAndExported_data() { AddEngineRows(); }
    void theAuditLogIsFoundAndExported() {
        TILL_ENGINE_OF_ROW(engine);
        testing::TestDatabase t(engine);
        // The first entry is written as 管理员 at 前台1 and the second as the clerk at 前台2, which the
        // operator filter later separates.
        t.db().setActor({"管理员", "前台1"});
        AuditLog::Record(t.db(), {2026, 12, 13, 9, 0, 0}, AuditLog::kPriceChanged, "系统默认/相纸",
                         "平米价=80", "平米价=88");
        t.db().setActor({kClerk, "前台2"});
        AuditLog::Record(t.db(), {2026, 12, 13, 10, 0, 0}, AuditLog::kDepositMovement, "张三",
                         "余额=0.00", "类型=充值\n金额=+100");
        testing::ScriptedPrompter prompter;
        FixedClock clock({2026, 12, 13, 18, 0, 0});
        std::vector<std::filesystem::path> opened;
        CAuditLogDlg dialog(t.db(), t.dataFolder(), prompter, clock,
                            [&](const std::filesystem::path& f) {
                                opened.push_back(f);
                                return true;
                            });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* entries = testing::Control<QTableView>(&dialog, CAuditLogDlg::kEntries);
        QCOMPARE(entries->model()->rowCount(), 2);
        // A multi-line after-value is shown on one line, joined with ；.
        QCOMPARE(testing::CellText(entries, 1, 7), QStringLiteral("类型=充值；金额=+100"));
        // The log can be read but not edited.
        QVERIFY(entries->editTriggers() == QAbstractItemView::NoEditTriggers);
        testing::SaveScreenshot(&dialog, QStringLiteral("audit-log"));

        // The operator choice applies only when Query is clicked.
        testing::Control<QComboBox>(&dialog, CAuditLogDlg::kOperator)
            ->setCurrentText(QString::fromUtf8(kClerk));
        testing::Click(&dialog, CAuditLogDlg::kQuery);
        QCOMPARE(entries->model()->rowCount(), 1);
        // Column 3 shows the counter of the clerk's entry.
        QCOMPARE(testing::CellText(entries, 0, 3), QStringLiteral("前台2"));

        // The save dialog starts at the data folder's test.xls; a cancel writes nothing and
        // says nothing.
        QStringList proposed;
        QString answer;
        dialog.setExportFileChooser([&](QWidget*, const QString& offered) {
            proposed << offered;
            return answer;
        });
        testing::Click(&dialog, CAuditLogDlg::kExport);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(proposed,
                 QStringList{QString::fromStdString((t.folder().path() / "test.xls").string())});
        QVERIFY(!std::filesystem::exists(t.folder().path() / "test.xls"));

        const std::filesystem::path chosen = t.folder().path() / "操作日志.xls";
        answer = QString::fromStdString(chosen.string());
        // Declining the done question leaves the file unopened.
        prompter.expectAsk(kTitleHint, SpreadsheetExport::DoneQuestion(chosen), false);
        testing::Click(&dialog, CAuditLogDlg::kExport);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QVERIFY(opened.empty());
        QVERIFY(!std::filesystem::exists(t.folder().path() / "test.xls"));

        // The running number and the row's number are numbers; the values recorded before and
        // after stay texts, even where they hold amounts.
        std::map<std::string, testing::StoredCell> cells = testing::ReadStoredCells(chosen);
        struct Expected {
            const char* ref;
            bool number;
            std::string value;
        };
        // Row 2 holds the single filtered entry; its number in I2 must match column 8 of the
        // table.
        const Expected expected[] = {
            {"A1", false, "序号"},
            {"I1", false, "编号"},
            {"A2", true, "1"},
            {"B2", false, "2026-12-13 10:00:00"},
            {"C2", false, kClerk},
            {"G2", false, "余额=0.00"},
            {"H2", false, "类型=充值；金额=+100"},
            {"I2", true, testing::CellText(entries, 0, 8).toStdString()},
        };
        for (const Expected& e : expected) {
            // count is checked first because cells[] would otherwise insert an empty cell for a
            // missing reference.
            QVERIFY2(cells.count(e.ref) == 1, e.ref);
            QVERIFY2(cells[e.ref].number == e.number, e.ref);
            QCOMPARE(cells[e.ref].value, e.value);
            // Every checked cell, number or text, uses the General format.
            QCOMPARE(cells[e.ref].format, std::string("General"));
        }
        // Only the filtered entry is exported, so there is no second data row.
        QCOMPARE(cells.count("A3"), size_t(0));
    }
};

// QTEST_MAIN builds the application the widgets need and runs every test slot. The moc include
// supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TillWindowsTest)
#include "TillWindowsTest.moc"
