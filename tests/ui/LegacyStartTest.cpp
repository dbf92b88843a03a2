/*
 * Starts the main order window on a data folder whose mydb.mdb is an Access file from an older
 * installation, and answers its import offer through a scripted prompter. Each test builds a fresh
 * fixture, which copies the Access file in and keeps its bytes. The tests then check four paths:
 * an accepted import, a declined import, a server setup that makes no offer, and a damaged file.
 * Expectations are queued before initialise(), where the offer and its messages appear.
 */
#include <QtTest>

#include "FileBytes.h"
#include "LegacyShop.h"
#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "UiTestSupport.h"
#include "backup/DatabaseBackup.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/ShopDatabase.h"
#include "legacy/LegacyMove.h"
#include "legacy/LegacyStartOffer.h"
#include "order/COrderDlg.h"
#include "order/OrderDesk.h"

using namespace fotodesk;
using namespace fotodesk::ui;

// A data folder whose mydb.mdb is still the Access file of an older installation.
class LegacyStartTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // The fixture is copied in under the name the program looks for, and its bytes are kept so
        // each test can show the file was renamed intact or left untouched.
        Fixture() {
            testing::CopyFixture("DateTestDatabase.mdb", data / "mydb.mdb");
            original = testing::ReadBytes(data / "mydb.mdb");
        }
        testing::TempFolder data;
        testing::TempFolder tools;
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 13, 9, 30, 0}};
        std::string original;
    };

    // The offer text must match the prompter's expectation exactly; it also tells the user that
    // the original stays as mydb.jet.mdb.
    static constexpr const char* kQuestion =
        "数据文件夹中的mydb.mdb是旧版软件的Access数据库（Jet 4 (Access 2000-2003)）。\n"
        "是否将其中的数据导入为本软件的数据库？\n原文件将改名为mydb.jet.mdb保留在同一文件夹中。";

private slots:
    void initTestCase() {
        if (!std::filesystem::exists(testing::LegacyFixture("DateTestDatabase.mdb"))) {
            // The whole test case is skipped when the Access fixture is absent.
            QSKIP("no fixtures");
        }
    }

    void theOfferedImportStartsTheProgramOnTheShopsData() {
        Fixture f;
        COrderDlg window(DataFolder(f.data.path()), f.prompter, f.clock);
        // A fake reader written into the tools folder serves the LegacyShop data, so the import
        // runs without the real reader; the expected report counts 17 imported rows and 1 row left
        // out.
        window.setLegacyReader(
            LegacyReaderProcess(testing::WriteFakeReader(f.tools.path(), testing::LegacyShop())));
        f.prompter.expectAsk("确认", kQuestion, true);
        f.prompter.expectTell("",
                              "数据导入完成，共导入17行数据。\n原Access数据库已改名为mydb.jet."
                              "mdb保留。\n有1行数据未导入（例如订单不存在的明细）。");
        // The operators and passwords are the old installation's.
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("999"));
        // initialise shows the offer, imports the data and then logs in with the operator that
        // LoginWith set up above, whose name and password come from the old data.
        QVERIFY(window.initialise());
        QVERIFY(window.database() != nullptr);
        QCOMPARE(window.currentOperator().loginName, std::string("管理员"));
        const std::vector<std::string> customers = window.desk()->customerNames();
        QVERIFY(std::find(customers.begin(), customers.end(), "张三") != customers.end());
        QVERIFY(std::find(customers.begin(), customers.end(), "O'Brien") != customers.end());
        // The renamed file keeps the original bytes, and the new mydb.mdb is recognised as the
        // program's own database.
        QCOMPARE(testing::ReadBytes(f.data / "mydb.jet.mdb"), f.original);
        QVERIFY(DatabaseBackup::IsSystemDatabase(f.data / "mydb.mdb"));
        // The short wait lets the window paint before the screenshot.
        QTest::qWait(50);
        testing::SaveScreenshot(&window, QStringLiteral("legacy-start-imported"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void declinedTheProgramStartsWithoutDataAndLeavesTheFile() {
        Fixture f;
        COrderDlg window(DataFolder(f.data.path()), f.prompter, f.clock);
        f.prompter.expectAsk("确认", kQuestion, false);
        f.prompter.expectTell("提示", LegacyStartOffer::kDeclinedMessage);
        QVERIFY(window.initialise());
        // A declined offer still lets initialise succeed, but with no database, and the file is
        // neither changed nor renamed.
        QVERIFY(window.database() == nullptr);
        QCOMPARE(testing::ReadBytes(f.data / "mydb.mdb"), f.original);
        QVERIFY(!std::filesystem::exists(f.data / "mydb.jet.mdb"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A counter set up for a server opens the server: the folder's old file is not its
    // database, so it is neither offered nor touched, and the server's failure is what shows.
    void aCounterOnAServerOffersNothing() {
        Fixture f;
        // The ini names a server at a socket path that does not exist, with a two-second connect
        // timeout so the failure comes quickly.
        testing::WriteBytes(f.data / "fotodesk.ini",
                            "[Database]\r\nServer=host=/nonexistent-fotodesk dbname=shop "
                            "connect_timeout=2\r\n");
        COrderDlg window(DataFolder(f.data.path()), f.prompter, f.clock);
        window.initialise();
        QVERIFY(window.database() == nullptr);
        // No expectations were queued, and the prompter recorded exactly one message, the server
        // connection failure, so the offer was never made.
        QCOMPARE(f.prompter.shown().size(), size_t(1));
        QVERIFY(f.prompter.shown()[0].starts_with(ShopDatabase::kServerConnectFailedMessage));
        QCOMPARE(testing::ReadBytes(f.data / "mydb.mdb"), f.original);
        QVERIFY(!std::filesystem::exists(f.data / "mydb.jet.mdb"));
    }

    void aDamagedFileIsReportedAndLeftAsItIs() {
        Fixture f;
        // The first 6000 bytes of the fixture make a truncated file.
        const std::string damaged = f.original.substr(0, 6000);
        testing::WriteBytes(f.data / "mydb.mdb", damaged);
        COrderDlg window(DataFolder(f.data.path()), f.prompter, f.clock);
        // The reader path comes from the build, so the real reader meets the damaged file.
        window.setLegacyReader(LegacyReaderProcess(FOTODESK_MDB_READER));
        f.prompter.expectAsk("确认", kQuestion, true);
        f.prompter.expectTell("提示", LegacyMove::kDamagedMessage);
        QVERIFY(window.initialise());
        QVERIFY(window.database() == nullptr);
        // The damaged file stays byte for byte as written and is not renamed.
        QCOMPARE(testing::ReadBytes(f.data / "mydb.mdb"), damaged);
        QVERIFY(!std::filesystem::exists(f.data / "mydb.jet.mdb"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }
};

QTEST_MAIN(LegacyStartTest)
#include "LegacyStartTest.moc"
