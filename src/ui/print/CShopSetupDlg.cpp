/*
 * Collects the shop name, the receipt paper and the daily-backup choice into an Answers record,
 * which the controls' change signals keep current, while an EscPosPrinterBox edits the receipt
 * printer straight on the same form. The form is either owned, loaded from the data folder's print
 * settings by the start-up constructor, or the caller's; a copy taken at construction lets a skip
 * give it back. Choosing a paper and the trial print push the answers into the form through
 * ShopSetup::fillForm, "保存" applies them through ShopSetup::apply, and "跳过" or closing calls
 * ShopSetup::skip.
 */
#include "CShopSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "backup/BackupSettings.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "print/EscPosPrinterBox.h"

namespace fotodesk::ui {
namespace {

// The papers the set-up offers, in the order of ShopSetup::Paper.
constexpr const char* kPapers[] = {"58mm 热敏纸卷（小票机）", "80mm 热敏纸卷（小票机）",
                                   "A4纸（普通打印机）"};
// The extra paper entry, offered only when the current paper is none of the three; %s takes the
// current paper type's name.
constexpr const char* kKeepPaper = "保持现在的纸张（%s）";

// Builds the form the start-up constructor owns through ownForm_, read from the folder's print
// settings file.
std::unique_ptr<PrintSettingsForm> FormOf(const DataFolder& data) {
    return std::make_unique<PrintSettingsForm>(data.printSettings());
}

}  // namespace

// ownForm_ is declared before form_, so it exists when form_ is bound to it; before_ copies the
// form as loaded, for reject to restore.
CShopSetupDlg::CShopSetupDlg(const DataFolder& dataFolder, Prompter& prompter, bool mayChangeBackup,
                             QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      prompter_(prompter),
      ownForm_(FormOf(dataFolder)),
      form_(*ownForm_),
      before_(form_),
      setup_(dataFolder, form_),
      testPrinter_(PrintOrderReceipt) {
    build(mayChangeBackup);
}

// ownForm_ stays empty here and form_ refers to the caller's form, which must outlive the dialog
// because every edit writes into it.
CShopSetupDlg::CShopSetupDlg(const DataFolder& dataFolder, Prompter& prompter,
                             PrintSettingsForm& form, bool mayChangeBackup, QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      prompter_(prompter),
      form_(form),
      before_(form),
      setup_(dataFolder, form_),
      testPrinter_(PrintOrderReceipt) {
    build(mayChangeBackup);
}

CShopSetupDlg::~CShopSetupDlg() = default;

void CShopSetupDlg::build(bool mayChangeBackup) {
    setObjectName(QStringLiteral("CShopSetupDlg"));
    setWindowTitle(QString::fromUtf8(kTitle));

    auto* intro = new QLabel(QString::fromUtf8(kIntroText), this);
    intro->setWordWrap(true);
    SetControlId(intro, kIntro, QStringLiteral("introLabel"), intro->text());

    name_ = new QLineEdit(ToQt(setup_.shopName()), this);
    SetControlId(name_, kShopName, QStringLiteral("shopNameEdit"), QStringLiteral("店名"));
    name_->setPlaceholderText(QStringLiteral("印在每张小票最上面，如：阳光照相馆"));
    name_->setMinimumWidth(360);
    answers_.shopName = setup_.shopName();
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { answers_.shopName = FromQt(text); });

    paper_ = new QComboBox(this);
    SetControlId(paper_, kPaper, QStringLiteral("paperCombo"), QStringLiteral("小票纸"));
    for (const char* paper : kPapers) {
        paper_->addItem(QString::fromUtf8(paper));
    }
    // The index chosen below is the Paper value as an int, so the list's order must follow
    // ShopSetup::Paper, with Keep after the three papers.
    if (setup_.paper() == ShopSetup::Paper::Keep) {
        paper_->addItem(ToQt(FillPlaceholder(
            kKeepPaper, "%s", std::string(PrintSettingsForm::PaperTypeName(form_.paperType())))));
    }
    paper_->setCurrentIndex(int(setup_.paper()));
    answers_.paper = setup_.paper();
    // Connected only after the first selection, so opening the dialog does not refill the form
    // through choosePaper.
    connect(paper_, &QComboBox::currentIndexChanged, this, &CShopSetupDlg::choosePaper);

    printerBox_ = new EscPosPrinterBox(form_, this);

    // The stored backup folder, or the default one when none is stored, to name in the check box's
    // text.
    const std::string backupFolder = [this] {
        const BackupSettings settings(data_);
        const std::string folder = settings.folder();
        return folder.empty() ? settings.defaultFolder().string() : folder;
    }();
    backup_ = new QCheckBox(ToQt(FillPlaceholder(kBackupText, "%s", backupFolder)), this);
    SetControlId(backup_, kDailyBackup, QStringLiteral("dailyBackupCheck"),
                 QStringLiteral("每天自动备份数据"));
    // A new shop is offered the backup ticked; a shop that set it keeps its choice.
    const bool backupSet = std::filesystem::exists(data_.backupSettings());
    // The backup settings file's presence tells a shop that already chose from a new one.
    backup_->setChecked(backupSet ? setup_.dailyBackup() : true);
    backup_->setEnabled(mayChangeBackup);
    // Without the backup right the backup settings stay as they are.
    if (mayChangeBackup) {
        answers_.dailyBackup = backup_->isChecked();
        connect(backup_, &QCheckBox::toggled, this,
                [this](bool checked) { answers_.dailyBackup = checked; });
    }

    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("店名(&N)"), this);
    nameLabel->setBuddy(name_);
    auto* paperLabel = new QLabel(QStringLiteral("小票纸(&P)"), this);
    paperLabel->setBuddy(paper_);
    form->addRow(nameLabel, name_);
    form->addRow(paperLabel, paper_);

    auto* testPrint = new QPushButton(QStringLiteral("打印测试小票(&T)"), this);
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    auto* skip = new QPushButton(QStringLiteral("跳过"), this);
    SetControlId(testPrint, kTestPrint, QStringLiteral("testPrintButton"),
                 QStringLiteral("打印测试小票"));
    SetControlId(save, kSave, QStringLiteral("saveButton"), save->text());
    SetControlId(skip, kSkip, QStringLiteral("skipButton"), skip->text());
    // Only "保存" reacts to Enter; the other buttons must be clicked.
    testPrint->setAutoDefault(false);
    skip->setAutoDefault(false);
    save->setDefault(true);
    connect(testPrint, &QPushButton::clicked, this, &CShopSetupDlg::testPrint);
    connect(save, &QPushButton::clicked, this, &CShopSetupDlg::save);
    connect(skip, &QPushButton::clicked, this, &CShopSetupDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(testPrint);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(skip);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(printerBox_);
    layout->addWidget(backup_);
    layout->addLayout(buttons);
    name_->setFocus();
}

void CShopSetupDlg::choosePaper(int index) {
    // A combo without a selection reports -1; there is no paper to apply then.
    if (index < 0) {
        return;
    }
    // A roll sets the receipt printer's characters a line.
    answers_.paper = ShopSetup::Paper(index);
    // The form is refilled at once and the printer box redrawn, so its characters a line show the
    // chosen roll's value.
    setup_.fillForm(answers_);
    printerBox_->showForm();
}

void CShopSetupDlg::testPrint() {
    // The trial prints what is entered now without saving it: through a print.ini of its own.
    setup_.fillForm(answers_);
    // The temporary folder and its print.ini are removed when trial goes out of scope at the end
    // of this method; the short-circuit checks validity before writing into its path.
    QTemporaryDir trial;
    const DataFolder trialFolder(FromQt(trial.path()));
    if (!trial.isValid() || !form_.saveTo(trialFolder.printSettings())) {
        prompter_.tell(kTitleHint,
                       FillPlaceholder(kTestPrintFailedMessage, "%s", "无法写入临时文件。"));
        return;
    }
    const PrintResult result = testPrinter_(this, trialFolder, PrintSettingsForm::SampleReceipt());
    // Only failed and incomplete prints are reported; a finished or cancelled trial shows nothing.
    if (result.outcome == PrintOutcome::Failed) {
        prompter_.tell(kTitleHint, FillPlaceholder(kTestPrintFailedMessage, "%s", result.reason));
    } else if (result.outcome == PrintOutcome::Incomplete) {
        prompter_.tell(kTitleHint, result.reason);
    }
}

void CShopSetupDlg::save() {
    // apply returns a message only when it refuses the answers; an empty result means everything
    // was written.
    if (auto refused = setup_.apply(answers_)) {
        // Nothing entered is lost: the dialog stays open.
        prompter_.tell(kTitleHint, *refused);
        name_->setFocus();
        return;
    }
    accept();
}

// Runs for "跳过", Escape and the window's close button alike.
void CShopSetupDlg::reject() {
    // Skipped or closed: the form is as it was, and the set-up is not offered at start again.
    form_ = before_;
    setup_.skip();
    QDialog::reject();
}

}  // namespace fotodesk::ui
