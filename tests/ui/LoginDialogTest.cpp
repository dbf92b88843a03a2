/*
 * Drives the login and password-change dialogs through their controls, which are found by id, and
 * checks what each dialog hands back. The login dialog is built from a list of operator names and
 * the initial password shown as a hint. The change-password dialog works against an OperatorLogin
 * over a test database. A ScriptedPrompter must be told each queued message, in order, and the
 * last test reads it with finished() and report().
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "users/CChangePswDlg.h"
#include "users/CLoginDlg.h"
#include "users/OperatorLogin.h"

using namespace fotodesk;
using namespace fotodesk::ui;

class LoginDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The names go in unsorted and "Anna" comes out at index 0. That index being current shows the
    // list is sorted before its first entry is selected.
    void listsSortedNamesSelectsTheFirstAndFocusesThePassword() {
        CLoginDlg dialog({"王店员", "管理员", "Anna"}, "888");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        testing::SaveScreenshot(&dialog, QStringLiteral("login-dialog"));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("明图影楼冲印开单 登录"));
        auto* names = FindControl<QComboBox>(&dialog, CLoginDlg::kUserName);
        QVERIFY(names);
        QCOMPARE(names->count(), 3);
        QCOMPARE(names->currentIndex(), 0);
        QCOMPARE(names->itemText(0), QStringLiteral("Anna"));
        auto* password = FindControl<QLineEdit>(&dialog, CLoginDlg::kPassword);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Focus lands on the password field, not on the name box, so the operator can type the
        // password straight away.
        QCOMPARE(QApplication::focusWidget(), password);
        QCOMPARE(password->accessibleName(), QStringLiteral("登录密码："));
        auto* hint = dialog.findChild<QLabel*>(QStringLiteral("initialPasswordHint"));
        // The hint is looked up by object name, not by control id, and only needs to contain the
        // initial password.
        QVERIFY(hint->text().contains(QStringLiteral("888")));

        // Typing the password and Enter logs in.
        password->setText(QStringLiteral("p'w😀"));
        // The password holds a quote and a character outside the basic plane. This checks that it
        // comes back through std::string as the same UTF-8 text.
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.loginName(), std::string("Anna"));
        QCOMPARE(dialog.password(), std::string("p'w😀"));
    }

    // A name typed into the editable box, and not in the list, is what loginName returns. A
    // cancelled dialog returns an empty name and password, even after a password was typed.
    void typedNameAndCancel() {
        CLoginDlg typed({"管理员"}, "888");
        auto* names = FindControl<QComboBox>(&typed, CLoginDlg::kUserName);
        names->setEditText(QStringLiteral("店员"));
        FindControl<QPushButton>(&typed, CLoginDlg::kOk)->click();
        QCOMPARE(typed.loginName(), std::string("店员"));

        CLoginDlg cancelled({"管理员"}, "888");
        FindControl<QLineEdit>(&cancelled, CLoginDlg::kPassword)->setText(QStringLiteral("x"));
        FindControl<QPushButton>(&cancelled, CLoginDlg::kCancel)->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QVERIFY(cancelled.loginName().empty());
        QVERIFY(cancelled.password().empty());
    }

    // A wrong old password shows its message and leaves the dialog open. Only the right old
    // password closes it as Accepted, and the new password then works for login.
    void changePasswordStaysOpenUntilItSucceeds() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        OperatorLogin accounts(t.db(), prompter);
        CChangePswDlg dialog(accounts, "管理员");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(FindControl<QLabel>(&dialog, CChangePswDlg::kLoginName)->text(),
                 QStringLiteral("管理员"));
        testing::SaveScreenshot(&dialog, QStringLiteral("change-password-dialog"));

        auto type = [&](int id, const char* text) {
            FindControl<QLineEdit>(&dialog, id)->setText(QString::fromUtf8(text));
        };
        type(CChangePswDlg::kOldPassword, "wrong");
        type(CChangePswDlg::kNewPassword, "n1");
        type(CChangePswDlg::kNewAgain, "n1");
        // The message is queued before the click because it is told during the click.
        prompter.expectTell("提示", OperatorLogin::kOldPasswordWrongMessage);
        FindControl<QPushButton>(&dialog, CChangePswDlg::kChange)->click();
        QVERIFY(dialog.isVisible());

        // Only the old password is retyped: the two new-password fields still hold "n1" from the
        // first attempt.
        type(CChangePswDlg::kOldPassword, "888");
        prompter.expectTell("提示", OperatorLogin::kPasswordChangedMessage);
        FindControl<QPushButton>(&dialog, CChangePswDlg::kChange)->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // finished() is false while a queued message has not been told, and report() gives the
        // text shown when the check fails.
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QVERIFY(accounts.login("管理员", "n1").has_value());
    }
};

QTEST_MAIN(LoginDialogTest)
#include "LoginDialogTest.moc"
