/*
 * Exercises a shop's first start: COrderDlg::initialise with a data folder that lacks a database,
 * the CMissingDatabaseDlg that offers a backup or another folder, and the CShopSetupDlg that
 * writes the shop name, paper and backup choice. Each test builds a Fixture with a temporary root,
 * a scripted prompter and a fixed clock, and queues the expected prompts. WhenModalOpens handlers
 * are registered before the call that opens a modal dialog, because that dialog blocks the call
 * that opens it. Results are read back from the folder's files, from LoadPrintSettings and from
 * the text of a receipt printed into a PDF.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "FileBytes.h"
#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "UiTestSupport.h"
#include "app/CMissingDatabaseDlg.h"
#include "backup/BackupSettings.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "common/Clock.h"
#include "common/ProfileFile.h"
#include "data/Database.h"
#include "data/ShopDatabase.h"
#include "order/COrderDlg.h"
#include "order/OrderDesk.h"
#include "print/CPrintSetDlg.h"
#include "print/CShopSetupDlg.h"
#include "print/PrintOrderReceipt.h"
#include "print/PrintSettings.h"
#include "schema/InitialDatabase.h"
#include "schema/MissingDatabaseStart.h"

using namespace fotodesk;
using namespace fotodesk::ui;
using fotodesk::testing::Control;

namespace {

// The receipt title a folder has before set-up saves a name; tests compare against it to show that
// a skip or a refusal left the title alone.
constexpr const char* kBuiltInTitle = "晨星后期制作";

// Fills the single %s placeholder of a message with value, so expected prompts match the texts the
// dialogs show.
std::string Filled(const char* text, const std::string& value) {
    return FillPlaceholder(text, "%s", value);
}

// The text of a receipt printed through the folder's print.ini into a PDF.
QString ReceiptText(const DataFolder& data, const std::filesystem::path& pdf) {
    // Prints the sample receipt with the folder's settings; any outcome other than Printed yields
    // an empty string, which fails the contains checks.
    const QString file = QString::fromStdString(pdf.string());
    if (PrintOrderReceiptToPdf(data, PrintSettingsForm::SampleReceipt(), file) !=
        PrintOutcome::Printed) {
        return {};
    }
    return testing::PdfText(file);
}

// The dialog fits the smallest screen the counter runs on.
bool FitsTheSmallScreen(QWidget* dialog) {
    // Takes the larger of the size hint and the minimum size hint in each dimension; the height
    // limit is 768 - 60 = 708, so a dialog needing 1200 x 720 fails.
    const QSize size = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
    return size.width() <= 1366 && size.height() <= 768 - 60;
}

}  // namespace

// The first start of a new shop: a data folder without a database, and the shop's set-up.
class FirstStartTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Temporary root that each test's data folders live under.
        testing::TempFolder root;
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 14, 9, 0, 0}};
    };

private slots:
    void aMissingFolderIsCreatedAndTheProgramGoesOnToTheLogin() {
        Fixture f;
        const DataFolder data(f.root / "shop");
        COrderDlg window(data, f.prompter, f.clock);
        // The folder does not exist; the creation question names it and is answered yes.
        f.prompter.expectAsk(
            "确认", Filled(MissingDatabaseStart::kCreateQuestion, data.folder().string()), true);
        // The login is queued before initialise, which shows the login once the database is
        // created.
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        // The new shop is offered its set-up after the login; it skips it.
        bool setUpOffered = false;
        testing::WhenModalOpens<CShopSetupDlg>([&setUpOffered](CShopSetupDlg* dialog) {
            setUpOffered = true;
            QVERIFY(FitsTheSmallScreen(dialog));
            testing::SaveScreenshot(dialog, QStringLiteral("first-start-shop-setup"));
            testing::Click(dialog, CShopSetupDlg::kSkip);
        });
        // initialise returns true once the database exists and the login succeeds; the fresh
        // database already holds customer names.
        QVERIFY(window.initialise());
        QVERIFY(window.database() != nullptr);
        QCOMPARE(window.currentOperator().loginName, std::string("管理员"));
        QVERIFY(!window.desk()->customerNames().empty());
        QVERIFY(setUpOffered);
        // The created database counts as a system database, and after the skip the set-up is no
        // longer due.
        QVERIFY(DatabaseBackup::IsSystemDatabase(data.database()));
        QVERIFY(!ShopSetup::IsDue(data));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void aDeclinedDatabaseEndsTheProgramAndSaysHowToStartElsewhere() {
        Fixture f;
        const DataFolder data(f.root / "shop");
        COrderDlg window(data, f.prompter, f.clock);
        f.prompter.expectAsk(
            "确认", Filled(MissingDatabaseStart::kCreateQuestion, data.folder().string()), false);
        f.prompter.expectTell("提示", MissingDatabaseStart::kDeclinedMessage);
        QVERIFY(!window.initialise());
        QVERIFY(window.database() == nullptr);
        QVERIFY(!std::filesystem::exists(data.folder()));
        // The program ends without the exit question.
        window.close();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void aShopFolderWithABackupRestoresItAndLogsInOnTheBackupsData() {
        Fixture f;
        // The data folder is the root itself, and print.ini is given a custom title before the
        // start.
        const DataFolder data(f.root.path());
        ProfileFile(data.printSettings()).writeString("Setting", "CustomInfo", "阳光照相馆");
        // A backup in the folder's bak subfolder, with one customer inserted, is the only database
        // present.
        const auto backup = data.folder() / "bak" / "20261213183000.mdb";
        std::filesystem::create_directories(backup.parent_path());
        CreateInitialDatabase(backup);
        Database::open(backup)->execute("insert into custominfo(kh, tel, dz) values(?, ?, '')",
                                        {std::string("王五"), std::string("13800000000")});

        COrderDlg window(data, f.prompter, f.clock);
        // Captures backup by value; the handler checks that restore is enabled and that the backup
        // widget's accessible name holds the backup's path.
        testing::WhenModalOpens<CMissingDatabaseDlg>([backup](CMissingDatabaseDlg* dialog) {
            QVERIFY(FitsTheSmallScreen(dialog));
            QVERIFY(Control<QPushButton>(dialog, CMissingDatabaseDlg::kRestore)->isEnabled());
            QVERIFY(Control<QWidget>(dialog, CMissingDatabaseDlg::kBackup)
                        ->accessibleName()
                        .contains(QString::fromStdString(backup.string())));
            testing::SaveScreenshot(dialog, QStringLiteral("first-start-missing-database"));
            testing::Click(dialog, CMissingDatabaseDlg::kRestore);
        });
        // The restored message names only the backup's file name.
        f.prompter.expectTell("",
                              Filled(MissingDatabaseStart::kRestoredMessage, "20261213183000.mdb"));
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        QVERIFY(window.database() != nullptr);
        const std::vector<std::string> customers = window.desk()->customerNames();
        // The customer inserted into the backup is present, so the restored copy is the database
        // that was opened.
        QVERIFY(std::find(customers.begin(), customers.end(), "王五") != customers.end());
        QVERIFY(DatabaseBackup::IsSystemDatabase(backup));
        // A short wait lets pending events paint before the screenshot.
        QTest::qWait(50);
        testing::SaveScreenshot(&window, QStringLiteral("first-start-restored"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void anotherFolderChosenAtStartIsTheOneWorkedOn() {
        Fixture f;
        // The start folder has no database, and its backup settings turn automatic backup off; a
        // second folder holds a fresh database.
        const DataFolder data(f.root / "new-computer");
        std::filesystem::create_directories(data.folder());
        testing::WriteBytes(data.backupSettings(), "[BakSeting]\r\nAutoBak=0\r\n");
        const DataFolder shop(f.root / "shop");
        std::filesystem::create_directories(shop.folder());
        CreateInitialDatabase(shop.database());

        COrderDlg window(data, f.prompter, f.clock);
        // The folder picker is replaced so kOtherFolder returns the shop folder without a file
        // dialog.
        window.setFolderPicker(
            [&shop](QWidget*, const std::filesystem::path&) { return shop.folder(); });
        testing::WhenModalOpens<CMissingDatabaseDlg>([](CMissingDatabaseDlg* dialog) {
            // No backup exists in this folder, so restore is disabled.
            QVERIFY(!Control<QPushButton>(dialog, CMissingDatabaseDlg::kRestore)->isEnabled());
            testing::Click(dialog, CMissingDatabaseDlg::kOtherFolder);
        });
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        QVERIFY(window.database() != nullptr);
        // After the switch the window works on the shop folder, and no database is made in the
        // first one.
        QCOMPARE(window.dataFolder().folder(), shop.folder());
        QVERIFY(!std::filesystem::exists(data.database()));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A counter on a server does not use the folder's file: nothing is offered or created,
    // and the server's failure is what shows.
    void aCounterOnAServerIsOfferedNothing() {
        Fixture f;
        const DataFolder data(f.root.path());
        // The app settings name a server that cannot be reached, with a short connect timeout.
        testing::WriteBytes(data.appSettings(),
                            "[Database]\r\nServer=host=/nonexistent-fotodesk dbname=shop "
                            "connect_timeout=2\r\n");
        COrderDlg window(data, f.prompter, f.clock);
        // initialise still returns true but opens no database; exactly one message is shown,
        // starting with the server failure text, and no local file is created.
        QVERIFY(window.initialise());
        QVERIFY(window.database() == nullptr);
        QCOMPARE(f.prompter.shown().size(), size_t(1));
        QVERIFY(f.prompter.shown()[0].starts_with(ShopDatabase::kServerConnectFailedMessage));
        QVERIFY(!std::filesystem::exists(data.database()));
    }

    void theSetUpWritesTheShopNameThatTheReceiptTitleThenShows() {
        Fixture f;
        const DataFolder data(f.root.path());
        // Set-up is marked pending so the test can show that saving clears it.
        AppSettings(data.appSettings()).markShopSetupPending();
        CShopSetupDlg dialog(data, f.prompter, true);
        QVERIFY(FitsTheSmallScreen(&dialog));
        QCOMPARE(Control<QLineEdit>(&dialog, CShopSetupDlg::kShopName)->text(), QString());
        // The defaults are an empty name and a ticked daily backup.
        QVERIFY(Control<QCheckBox>(&dialog, CShopSetupDlg::kDailyBackup)->isChecked());

        // The trial receipt prints what is entered, before anything is saved.
        QString trialText;
        const auto trialPdf = f.root / "trial.pdf";
        // The test printer replaces the real one: it prints the trial folder's receipt to a PDF
        // and captures its text.
        dialog.setTestPrinter([&](QWidget*, const DataFolder& trial, const ReceiptData&) {
            trialText = ReceiptText(trial, trialPdf);
            return PrintResult{};
        });
        // Leading and trailing spaces are entered; the saved CustomInfo has them trimmed.
        testing::SetText(&dialog, CShopSetupDlg::kShopName, QStringLiteral(" 阳光照相馆 "));
        // Paper index 1 is saved as a width of 800.
        Control<QComboBox>(&dialog, CShopSetupDlg::kPaper)->setCurrentIndex(1);
        dialog.show();
        QTest::qWait(20);
        testing::SaveScreenshot(&dialog, QStringLiteral("shop-setup-filled"));
        testing::Click(&dialog, CShopSetupDlg::kTestPrint);
        QVERIFY2(trialText.contains(QStringLiteral("阳光照相馆")), qPrintable(trialText));
        // The trial receipt printed the typed name while print.ini still holds the built-in title.
        QCOMPARE(LoadPrintSettings(data.printSettings(), 254, 254).CustomInfo,
                 std::string(kBuiltInTitle));

        testing::Click(&dialog, CShopSetupDlg::kSave);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const PrintSettings settings = LoadPrintSettings(data.printSettings(), 254, 254);
        QCOMPARE(settings.CustomInfo, std::string("阳光照相馆"));
        QCOMPARE(settings.PaperWidth, 800);
        // Saving writes backup settings with automatic backup on and clears the pending set-up.
        QVERIFY(BackupSettings(data).automatic());
        QVERIFY(!ShopSetup::IsDue(data));
        const QString receipt = ReceiptText(data, f.root / "receipt.pdf");
        QVERIFY2(receipt.contains(QStringLiteral("阳光照相馆")), qPrintable(receipt));
        QVERIFY(!receipt.contains(QString::fromUtf8(kBuiltInTitle)));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A name of spaces only counts as empty: the dialog stays rejected, no backup settings are
    // written and the title is unchanged.
    void anEmptyNameIsRefusedAndTheDialogStaysOpen() {
        Fixture f;
        const DataFolder data(f.root.path());
        CShopSetupDlg dialog(data, f.prompter, true);
        f.prompter.expectTell("提示", ShopSetup::kEmptyNameMessage);
        testing::SetText(&dialog, CShopSetupDlg::kShopName, QStringLiteral("   "));
        testing::Click(&dialog, CShopSetupDlg::kSave);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!std::filesystem::exists(data.backupSettings()));
        QCOMPARE(LoadPrintSettings(data.printSettings(), 254, 254).CustomInfo,
                 std::string(kBuiltInTitle));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // Skipping discards the typed name and paper: print.ini keeps 2100 x 2970, the built-in title
    // and the built-in closing message.
    void skippingLeavesEveryDefault() {
        Fixture f;
        const DataFolder data(f.root.path());
        AppSettings(data.appSettings()).markShopSetupPending();
        CShopSetupDlg dialog(data, f.prompter, true);
        testing::SetText(&dialog, CShopSetupDlg::kShopName, QStringLiteral("阳光照相馆"));
        Control<QComboBox>(&dialog, CShopSetupDlg::kPaper)->setCurrentIndex(0);
        testing::Click(&dialog, CShopSetupDlg::kSkip);
        const PrintSettings settings = LoadPrintSettings(data.printSettings(), 254, 254);
        QCOMPARE(settings.CustomInfo, std::string(kBuiltInTitle));
        QCOMPARE(settings.PaperWidth, 2100);
        QCOMPARE(settings.PaperHeight, 2970);
        QCOMPARE(settings.Endmsg, std::string("感谢惠顾！欢迎下次再来！"));
        QVERIFY(!std::filesystem::exists(data.backupSettings()));
        QVERIFY(!ShopSetup::IsDue(data));
        const QString receipt = ReceiptText(data, f.root / "receipt.pdf");
        QVERIFY2(receipt.contains(QString::fromUtf8(kBuiltInTitle)), qPrintable(receipt));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // Opened from CPrintSetDlg, paper index 0 saves a width of 580, and the saved name and width
    // appear in the print settings dialog's own boxes.
    void thePrintSettingsDialogOpensTheSetUpAgainAndShowsWhatItSaved() {
        Fixture f;
        const DataFolder data(f.root.path());
        CPrintSetDlg dialog(data, f.prompter);
        testing::WhenModalOpens<CShopSetupDlg>([](CShopSetupDlg* setup) {
            // Without the backup right the backup stays as it is.
            QVERIFY(!Control<QCheckBox>(setup, CShopSetupDlg::kDailyBackup)->isEnabled());
            testing::SetText(setup, CShopSetupDlg::kShopName, QStringLiteral("星光影楼"));
            Control<QComboBox>(setup, CShopSetupDlg::kPaper)->setCurrentIndex(0);
            testing::Click(setup, CShopSetupDlg::kSave);
        });
        testing::Click(&dialog, CPrintSetDlg::kShopSetup);
        QCOMPARE(Control<QLineEdit>(&dialog, CPrintSetDlg::kShopTitle)->text(),
                 QStringLiteral("星光影楼"));
        QCOMPARE(Control<QLineEdit>(&dialog, CPrintSetDlg::kPaperWidth)->text(),
                 QStringLiteral("580"));
        QCOMPARE(LoadPrintSettings(data.printSettings(), 254, 254).CustomInfo,
                 std::string("星光影楼"));
        // No backup settings file is written while the backup box is disabled.
        QVERIFY(!std::filesystem::exists(data.backupSettings()));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A greeting typed before the set-up opens survives a skip, and the form keeps the built-in
    // title and width 2100.
    void aSkippedSetUpFromThePrintSettingsDialogLeavesItsEntries() {
        Fixture f;
        const DataFolder data(f.root.path());
        CPrintSetDlg dialog(data, f.prompter);
        testing::SetText(&dialog, CPrintSetDlg::kGreeting, QStringLiteral("谢谢"));
        testing::WhenModalOpens<CShopSetupDlg>([](CShopSetupDlg* setup) {
            testing::SetText(setup, CShopSetupDlg::kShopName, QStringLiteral("星光影楼"));
            Control<QComboBox>(setup, CShopSetupDlg::kPaper)->setCurrentIndex(0);
            testing::Click(setup, CShopSetupDlg::kSkip);
        });
        testing::Click(&dialog, CPrintSetDlg::kShopSetup);
        QCOMPARE(dialog.form().text(printini::kCustomInfo), std::string(kBuiltInTitle));
        QCOMPARE(dialog.form().paperWidth(), 2100);
        QCOMPARE(dialog.form().text(printini::kEndmsg), std::string("谢谢"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }
};

// Builds the QApplication and runs every slot of FirstStartTest.
QTEST_MAIN(FirstStartTest)
#include "FirstStartTest.moc"
