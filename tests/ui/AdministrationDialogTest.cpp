/*
 * Drives the user-rights dialog and the backup dialog through their widgets and checks what they
 * leave behind in the database and on disk. Each test builds its own TestDatabase and a
 * ScriptedPrompter, and queues every expected message box before the action that raises it. The
 * rights tests confirm that the dialog saved its changes by logging in through OperatorLogin on
 * the same database. The backup test replaces the folder and file pickers with lambdas and uses a
 * FixedClock, so the backup file name and the restore target are known in advance. Each test ends
 * by asking a prompter whether its whole script was used.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "audit/AuditLog.h"
#include "backup/CBackupDlg.h"
#include "common/Clock.h"
#include "users/CUserRightsDlg.h"
#include "users/OperatorLogin.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

using testing::Click;

using testing::SetText;

}  // namespace

// Qt Test runs each private slot as one test case; the .moc include at the end of the file
// supplies the meta-object that Q_OBJECT needs when the class lives in a .cpp file.
class AdministrationDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The seeded database holds only the administrator. The new login name mixes an apostrophe,
    // CJK text and an emoji, so both the SQL quoting and the Unicode round trip are exercised
    // before the login at the end reads the name back.
    void userRightsCreatesAnOperatorWithoutOrderTaking() {
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        CUserRightsDlg dialog(data.db(), prompter, "管理员");
        dialog.show();
        // The later mouse click at a computed point needs real geometry, so the dialog must be
        // exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("权限设置"));
        auto* grid = FindControl<QTableWidget>(&dialog, CUserRightsDlg::kUserList);
        auto* tree = FindControl<QTreeWidget>(&dialog, CUserRightsDlg::kRightsTree);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("管理员"));
        QCOMPARE(tree->topLevelItemCount(), 8);
        QCOMPARE(dialog.rightItem(Right::DeleteCustomer)->parent(),
                 dialog.rightItem(Right::CustomerRecords));
        QCOMPARE(dialog.rightItem(Right::DeleteHistory)->data(0, Qt::UserRole).toInt(), 16);
        // The drawer right, added after the seventeen, sits under the order-taking right.
        QTreeWidgetItem* drawer = dialog.rightItem(Right::OpenCashDrawer);
        QVERIFY(drawer);
        QCOMPARE(drawer->text(0), QStringLiteral("允许打开钱箱"));
        QCOMPARE(drawer->parent(), dialog.rightItem(Right::TakeOrders));
        QVERIFY(!FindControl<QLineEdit>(&dialog, CUserRightsDlg::kNewPassword)->isEnabled());

        // Add an operator, choose it, grant 统计查询 only and set a password.
        SetText(&dialog, CUserRightsDlg::kLoginName, QStringLiteral("小王's 😀"));
        SetText(&dialog, CUserRightsDlg::kFullName, QStringLiteral("王小明"));
        // The expectation is queued before the click, because the prompt is raised from inside
        // Click.
        prompter.expectTell("提示", "添加用户成功，请及时设置该用户登录密码及操作权限！");
        Click(&dialog, CUserRightsDlg::kAdd);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2"));
        // Selecting the row loads that user into the rights tree and the caption above it.
        grid->setCurrentCell(1, 1);
        QCOMPARE(FindControl<QLabel>(&dialog, CUserRightsDlg::kTreeCaption)->text(),
                 QStringLiteral("用户[小王's 😀]的权限："));
        QCOMPARE(dialog.rightItem(Right::TakeOrders)->checkState(0), Qt::Unchecked);
        dialog.rightItem(Right::History)->setCheckState(0, Qt::Checked);
        // A parent's box does not tick its children.
        QCOMPARE(dialog.rightItem(Right::ReprintHistory)->checkState(0), Qt::Unchecked);
        // The administrator's box does not take a click.
        QVERIFY(!(dialog.rightItem(Right::Administrator)->flags() & Qt::ItemIsUserCheckable));
        // setCheckState would bypass the flag. A real mouse press near the row's left edge shows
        // that the user cannot tick the box either.
        QTreeWidgetItem* admin = dialog.rightItem(Right::Administrator);
        QRect box = tree->visualItemRect(admin);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(box.left() + 8, box.center().y()));
        QCOMPARE(admin->checkState(0), Qt::Unchecked);

        auto* reset = FindControl<QCheckBox>(&dialog, CUserRightsDlg::kResetPassword);
        reset->setChecked(true);
        QVERIFY(FindControl<QLineEdit>(&dialog, CUserRightsDlg::kNewPassword)->isEnabled());
        SetText(&dialog, CUserRightsDlg::kNewPassword, QStringLiteral("123"));
        // The two boxes differ (123 against 124), so Modify must stop at the mismatch prompt. The
        // matching retry follows.
        SetText(&dialog, CUserRightsDlg::kNewPasswordAgain, QStringLiteral("124"));
        prompter.expectTell("提示", "两次输入的密码不一致，请重新输入。");
        Click(&dialog, CUserRightsDlg::kModify);
        SetText(&dialog, CUserRightsDlg::kNewPasswordAgain, QStringLiteral("123"));
        prompter.expectTell("提示", "修改成功。");
        Click(&dialog, CUserRightsDlg::kModify);
        testing::SaveScreenshot(&dialog, QStringLiteral("user-rights-dialog"));

        // A second prompter keeps the login's prompts apart from the dialog's script.
        testing::ScriptedPrompter quiet;
        // This login reads what Modify wrote, so it proves that the password and the rights
        // reached the database, not just the widgets.
        auto op = OperatorLogin(data.db(), quiet).login("小王's 😀", "123");
        QVERIFY(op.has_value());
        QVERIFY(!op->rights.has(Right::TakeOrders));
        QVERIFY(op->rights.has(Right::History));

        // The administrator cannot be deleted; deleting the operator chooses the row above.
        grid->setCurrentCell(0, 1);
        // Row 0 is the administrator, whose Administrator box shows ticked.
        QCOMPARE(dialog.rightItem(Right::Administrator)->checkState(0), Qt::Checked);
        prompter.expectTell("提示", "不能删除管理员！");
        Click(&dialog, CUserRightsDlg::kDelete);
        grid->setCurrentCell(1, 1);
        // Answering true confirms the deletion. Afterwards the selection falls back to row 0, so
        // the login-name box shows the administrator again.
        prompter.expectAsk("确认", "确定删除当前选中用户[小王's 😀]吗？", true);
        Click(&dialog, CUserRightsDlg::kDelete);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(FindControl<QLineEdit>(&dialog, CUserRightsDlg::kLoginName)->text(),
                 QStringLiteral("管理员"));
        // report() explains any expectation that was not met, so a failure message names the
        // missing prompt.
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // 重置登录密码 is done once: the next 修改 of the same user, for a right, keeps the
    // password the operator has chosen since.
    void aPasswordResetIsDoneOnce() {
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        CUserRightsDlg dialog(data.db(), prompter, "管理员");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = FindControl<QTableWidget>(&dialog, CUserRightsDlg::kUserList);
        auto* reset = FindControl<QCheckBox>(&dialog, CUserRightsDlg::kResetPassword);
        auto* password = FindControl<QLineEdit>(&dialog, CUserRightsDlg::kNewPassword);
        auto* again = FindControl<QLineEdit>(&dialog, CUserRightsDlg::kNewPasswordAgain);
        auto* tree = FindControl<QTreeWidget>(&dialog, CUserRightsDlg::kRightsTree);
        auto* modify = FindControl<QPushButton>(&dialog, CUserRightsDlg::kModify);
        // Real clicks and key strokes fire the same edit signals as a user typing. fromLatin1 is
        // enough because only ASCII texts are passed.
        auto type = [&](QWidget* edit, const char* text) {
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, QString::fromLatin1(text));
        };
        // This reads the raw psw column for the new user in whatever form it is stored. Comparing
        // two readings shows whether a Modify rewrote it. front() expects the row to exist.
        auto storedPassword = [&] {
            return data.db().query("select psw from czqx where logo='wang'").front().text("psw");
        };

        type(FindControl<QLineEdit>(&dialog, CUserRightsDlg::kLoginName), "wang");
        prompter.expectTell("提示", "添加用户成功，请及时设置该用户登录密码及操作权限！");
        QTest::mouseClick(FindControl<QPushButton>(&dialog, CUserRightsDlg::kAdd), Qt::LeftButton);
        testing::ClickCell(grid, 1, 1);
        QCOMPARE(grid->currentRow(), 1);

        // Tick 重置登录密码 from the keyboard, type the password twice, 修改.
        reset->setFocus();
        // Space on the focused check box toggles it just as a user would.
        QTest::keyClick(reset, Qt::Key_Space);
        QVERIFY(reset->isChecked());
        QVERIFY(password->isEnabled());
        type(password, "first1");
        type(again, "first1");
        prompter.expectTell("提示", "修改成功。");
        // Clearing and disabling the reset fields after a successful Modify is what keeps the next
        // Modify from resetting the password again.
        QTest::mouseClick(modify, Qt::LeftButton);
        // The reset is done: the box is unticked and the password boxes empty and disabled.
        QVERIFY(!reset->isChecked());
        QVERIFY(!password->isEnabled() && password->text().isEmpty());
        QVERIFY(!again->isEnabled() && again->text().isEmpty());
        testing::ScriptedPrompter quiet;
        QVERIFY(OperatorLogin(data.db(), quiet).login("wang", "first1").has_value());

        // The operator chooses a password of their own.
        quiet.expectTell("提示", "密码修改成功！");
        // The operator changes the password through OperatorLogin, outside the dialog, which is
        // still showing the user it loaded before.
        QVERIFY(OperatorLogin(data.db(), quiet).changePassword("wang", "first1", "mine2", "mine2"));
        const std::string chosen = storedPassword();

        // Grant 允许统计查询 from the keyboard and 修改 again.
        tree->setFocus();
        // Space toggles the check state of the current item when that item is user-checkable.
        tree->setCurrentItem(dialog.rightItem(Right::History));
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(dialog.rightItem(Right::History)->checkState(0), Qt::Checked);
        prompter.expectTell("提示", "修改成功。");
        QTest::mouseClick(modify, Qt::LeftButton);

        QCOMPARE(storedPassword(), chosen);
        auto op = OperatorLogin(data.db(), quiet).login("wang", "mine2");
        QVERIFY(op.has_value());
        QVERIFY(op->rights.has(Right::History));
        quiet.expectTell("提示", "密码不正确，登录失败！");
        QVERIFY(!OperatorLogin(data.db(), quiet).login("wang", "first1").has_value());
        // One reset, and the log says so once.
        QCOMPARE(data.db()
                     .query("select count(*) as n from czrz where dz=? and hz like ?",
                            {std::string(AuditLog::kOperatorChanged), std::string("%密码=已重置%")})
                     .front()
                     .text("n"),
                 std::string("1"));
        // Both prompters are checked: the quiet one held the change-password and failed-login
        // prompts.
        QVERIFY2(quiet.finished(), quiet.report().c_str());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void backupWindowBacksUpSavesSettingsAndRefusesAForeignFile() {
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2013, 5, 6, 8, 3, 9}};
        const DataFolder folder(data.folder().path());
        bool closed = false;
        // The callback records that the dialog asked for the close and releases the test
        // database's connection. It must still be false after a failed restore.
        CBackupDlg dialog(folder, prompter, clock, [&] {
            closed = true;
            data.close();
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("数据备份"));
        auto* tabs = FindControl<QTabWidget>(&dialog, CBackupDlg::kTabs);
        QCOMPARE(tabs->tabText(0), QStringLiteral("备份"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("恢复"));
        QWidget* backup = dialog.backupPage();
        // The default backup folder is bak inside the data folder.
        const QString defaultFolder =
            QString::fromStdString((data.folder().path() / "bak").string());
        QCOMPARE(FindControl<QLineEdit>(backup, CBackupDlg::kBackupFolder)->text(), defaultFolder);
        QVERIFY(!FindControl<QCheckBox>(backup, CBackupDlg::kAutomatic)->isChecked());
        testing::SaveScreenshot(&dialog, QStringLiteral("backup-dialog"));

        const QString chosen = QString::fromStdString((data.folder().path() / "备份").string());
        // The picker returns the new folder only when it is offered the current default. It
        // therefore also checks that the dialog passes the box's text as the starting folder.
        dialog.setFolderPicker([&](QWidget*, const QString& current) {
            return current == defaultFolder ? chosen : QString();
        });
        Click(backup, CBackupDlg::kChooseFolder);
        QCOMPARE(FindControl<QLineEdit>(backup, CBackupDlg::kBackupFolder)->text(), chosen);
        prompter.expectTell("提示", "备份成功！");
        Click(backup, CBackupDlg::kBackUpNow);
        const auto made = data.folder().path() / "备份" / "20130506080309.mdb";
        QVERIFY(std::filesystem::exists(made));
        FindControl<QCheckBox>(backup, CBackupDlg::kAutomatic)->setChecked(true);
        prompter.expectTell("提示", "保存设置成功。");
        Click(backup, CBackupDlg::kSaveSettings);

        // Restore page: a text file is refused and the program goes on.
        tabs->setCurrentIndex(1);
        QWidget* restore = dialog.restorePage();
        // Switching tabs hides the backup page and shows the restore page.
        QVERIFY(restore->isVisible());
        QVERIFY(!backup->isVisible());
        testing::SaveScreenshot(&dialog, QStringLiteral("backup-dialog-restore-page"));
        // With no file chosen, Restore asks for a backup file instead of trying anything.
        prompter.expectTell("提示", "请选择已备份的数据库文件。");
        Click(restore, CBackupDlg::kRestoreNow);
        // The file has the backup extension but holds plain text, so only its content can make the
        // restore fail.
        const auto text = data.folder().path() / "notes.mdb";
        std::ofstream(text) << "hello";
        dialog.setFilePicker(
            [&](QWidget*, const QString&) { return QString::fromStdString(text.string()); });
        Click(restore, CBackupDlg::kChooseFile);
        // A failed restore leaves the connection open and the dialog on screen.
        prompter.expectTell("提示", "恢复失败！稍后再试。");
        Click(restore, CBackupDlg::kRestoreNow);
        QVERIFY(!closed);
        QVERIFY(dialog.isVisible());

        // The backup itself restores, closes the connection and ends the program.
        SetText(restore, CBackupDlg::kRestoreFile, QString::fromStdString(made.string()));
        // The path is typed straight into the box, bypassing the picker, and now names the real
        // backup made above.
        prompter.expectTell("提示", "恢复成功！请重新开一次软件！");
        Click(restore, CBackupDlg::kRestoreNow);
        QVERIFY(closed);
        // A successful restore closes the dialog with kEndProgram rather than an ordinary accept.
        QCOMPARE(dialog.result(), CBackupDlg::kEndProgram);
        QVERIFY(!dialog.isVisible());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

// QTEST_MAIN generates a main() that creates the application object and runs every private slot.
QTEST_MAIN(AdministrationDialogTest)
#include "AdministrationDialogTest.moc"
