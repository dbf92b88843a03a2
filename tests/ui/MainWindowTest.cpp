/*
 * Builds COrderDlg on a fresh test database and checks its life cycle. This covers the login that
 * initialise() runs first, the maximised frame with its toolbar, the exit question on close, the
 * per-command rights, and a database that cannot be opened. Login answers are queued before
 * initialise(). Each test ends by checking that the ScriptedPrompter was told every queued
 * message.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/Clock.h"
#include "order/COrderDlg.h"
#include "order/MainToolBar.h"
#include "users/CChangePswDlg.h"
#include "users/CLoginDlg.h"
#include "users/OperatorLogin.h"
#include "users/PasswordHash.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Closed so that each window can open the database file itself.
        Fixture() { data.close(); }
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 12, 9, 30, 0}};
        DataFolder folder() const { return data.dataFolder(); }
    };

private slots:
    void startsWithTheLoginAndOpensMaximised() {
        Fixture f;
        COrderDlg window(f.folder(), f.prompter, f.clock);
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        QVERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QCOMPARE(window.windowTitle(), QStringLiteral("明图影楼冲印开单软件 V2.81"));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(window.currentOperator().loginName, std::string("管理员"));
        // Every listed id must be a tool button with an icon and a non-empty accessible name.
        for (int id : {1005, 1006, 1007, 1076, 1019, 1021, 1101, 1022, 2}) {
            auto* button = FindControl<QToolButton>(&window, id);
            QVERIFY2(button, QByteArray::number(id));
            QVERIFY2(!button->icon().isNull(), QByteArray::number(id));
            QVERIFY(!button->accessibleName().isEmpty());
        }
        QCOMPARE(FindControl<QToolButton>(&window, 1076)->accessibleName(),
                 QStringLiteral("客户资料&定价"));
        QTest::qWait(50);
        testing::SaveScreenshot(&window, QStringLiteral("main-window-frame"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A wrong password tells its message, and initialise() returns false with the window hidden. A
    // cancelled login returns false with no message queued. Neither case asks the exit question,
    // which would otherwise fail finished().
    void failedOrCancelledLoginEndsWithoutTheExitQuestion() {
        Fixture f;
        {
            COrderDlg window(f.folder(), f.prompter, f.clock);
            f.prompter.expectTell("提示", OperatorLogin::kWrongPasswordMessage);
            testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("887"));
            QVERIFY(!window.initialise());
            QVERIFY(!window.isVisible());
        }
        {
            COrderDlg window(f.folder(), f.prompter, f.clock);
            testing::WhenModalOpens<CLoginDlg>([](CLoginDlg* dialog) {
                FindControl<QPushButton>(dialog, CLoginDlg::kCancel)->click();
            });
            QVERIFY(!window.initialise());
        }
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // close() goes through the exit question: a no keeps the window open and a yes hides it.
    // Return does nothing. Escape and the Exit button close without asking, and the Exit button
    // leaves the result Rejected.
    void closingAsksButExitAndEscapeDoNot() {
        Fixture f;
        COrderDlg window(f.folder(), f.prompter, f.clock);
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());

        f.prompter.expectAsk("确认", COrderDlg::kExitQuestion, false);
        window.close();
        QVERIFY(window.isVisible());
        f.prompter.expectAsk("确认", COrderDlg::kExitQuestion, true);
        window.close();
        QVERIFY(!window.isVisible());

        // Shown again so that each following case starts from a visible window.
        window.showMaximized();
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        window.showMaximized();
        FindControl<QToolButton>(&window, MainToolBar::kExit)->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // 组长 holds only the Administrator and History rights. Each of the five guarded buttons still
    // refuses it with the no-right message, so holding Administrator does not stand in for a
    // command's own right.
    void guardedCommandsTestTheirOwnRightOnly() {
        Fixture f;
        {
            auto db = Database::open(f.data.file());
            std::vector<std::pair<std::string, SqlValue>> row = {{"logo", std::string("组长")},
                                                                 {"psw", HashPassword("1")}};
            // Every right column is written, "1" only for Administrator and History, so no right
            // is left at the table's default.
            for (const RightInfo& info : AllRights()) {
                row.emplace_back(info.column, std::string(info.right == Right::Administrator ||
                                                                  info.right == Right::History
                                                              ? "1"
                                                              : "0"));
            }
            db->insert("czqx", row);
        }
        COrderDlg window(f.folder(), f.prompter, f.clock);
        testing::LoginWith(QStringLiteral("组长"), QStringLiteral("1"));
        QVERIFY(window.initialise());
        for (int id : {1005, 1006, 1007, 1076, 1022}) {
            f.prompter.expectTell(kNoRightTitle, kNoRightMessage);
            FindControl<QToolButton>(&window, id)->click();
        }
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        // Both rights really are held, so the refusals above come from each command's own right.
        QVERIFY(window.checkRight(Right::Administrator));
        QVERIFY(window.checkRight(Right::History));
    }

    void changePasswordOpensForTheLoggedInOperator() {
        Fixture f;
        COrderDlg window(f.folder(), f.prompter, f.clock);
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        testing::WhenModalOpens<CChangePswDlg>([](CChangePswDlg* dialog) {
            QCOMPARE(FindControl<QLabel>(dialog, CChangePswDlg::kLoginName)->text(),
                     QStringLiteral("管理员"));
            FindControl<QPushButton>(dialog, CChangePswDlg::kCancel)->click();
        });
        FindControl<QToolButton>(&window, MainToolBar::kChangePassword)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A folder without a database is offered one at start (FirstStartTest); a mydb.mdb that
    // cannot be opened still leaves the window without data.
    void unopenableDatabaseShowsTheConnectionMessageAndNoLogin() {
        testing::TempFolder empty;
        // mydb.mdb is a directory, so it exists but cannot be opened as a database.
        std::filesystem::create_directory(empty / "mydb.mdb");
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{}};
        COrderDlg window(DataFolder(empty.path()), prompter, clock);
        prompter.expectTell("", Database::kConnectFailedMessage);
        // initialise() still returns true after the connection message, with no database and no
        // login dialog.
        QVERIFY(window.initialise());
        QVERIFY(window.database() == nullptr);
        // The directory stays empty: the failed open writes nothing into it.
        QVERIFY(std::filesystem::is_empty(empty / "mydb.mdb"));
        // Without data, a guarded command such as history is refused with the no-right message.
        prompter.expectTell(kNoRightTitle, kNoRightMessage);
        FindControl<QToolButton>(&window, MainToolBar::kHistory)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
