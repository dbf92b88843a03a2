/*
 * Two-tab dialog for backing up and restoring the database; the actual work is done by the
 * BackupRestore member commands_. The backup page is filled from commands_.openBackupPage() while
 * it is built. Its buttons pass the path box's current text straight to commands_. The folder and
 * file pickers default to Qt file dialogs and can be swapped through setters. A restore that ends
 * the program closes the dialog with kEndProgram.
 */
#include "CBackupDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// The narrow "..." button beside a path box.
QPushButton* BrowseButton(int id, const QString& name, const QString& accessibleName,
                          QWidget* parent) {
    // The width given here is 0; a fixed 36 px width is set just after.
    auto* button = CommandButton(QStringLiteral("..."), id, name, parent, 0);
    button->setFixedWidth(36);
    button->setAccessibleName(accessibleName);
    return button;
}

QString PickFolder(QWidget* parent, const QString& current) {
    // Returns an empty string when the operator cancels, which chooseFolder() treats as no change.
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择一个文件夹"), current,
                                             QFileDialog::ShowDirsOnly);
}

QString PickFile(QWidget* parent, const QString& current) {
    return QFileDialog::getOpenFileName(parent, QString(), current,
                                        QStringLiteral("文本文件(*.mdb)"));
}

}  // namespace

// commands_ is declared first among the members, so it is built before buildBackupPage() calls it
// in the body.
CBackupDlg::CBackupDlg(const DataFolder& dataFolder, Prompter& prompter, Clock& clock,
                       std::function<void()> closeDatabase, QWidget* parent)
    : QDialog(parent),
      commands_(dataFolder, prompter, clock),
      closeDatabase_(std::move(closeDatabase)),
      folderPicker_(PickFolder),
      filePicker_(PickFile) {
    setObjectName(QStringLiteral("CBackupDlg"));
    setWindowTitle(QStringLiteral("数据备份"));

    tabs_ = new QTabWidget(this);
    SetControlId(tabs_, kTabs, QStringLiteral("pages"), QStringLiteral("数据备份"));
    // Both pages are built before being added, which fills folder_, automatic_ and file_.
    backupPage_ = buildBackupPage();
    restorePage_ = buildRestorePage();
    tabs_->addTab(backupPage_, QStringLiteral("备份"));
    tabs_->addTab(restorePage_, QStringLiteral("恢复"));
    // Moves focus to the page that becomes current.
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int index) { tabs_->widget(index)->setFocus(); });

    auto* close =
        CommandButton(QStringLiteral("关闭"), kClose, QStringLiteral("closeButton"), this, 80);
    // Closing rejects the dialog, so exec() returns QDialog::Rejected, not kEndProgram, unless a
    // restore ended the program.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    resize(520, 260);
}

QWidget* CBackupDlg::buildBackupPage() {
    auto* page = new QWidget;
    SetControlId(page, kBackupPage, QStringLiteral("backupPage"), QStringLiteral("备份"));
    auto* label = new QLabel(QStringLiteral("选择备份文件存放路径"), page);
    folder_ = new QLineEdit(page);
    // The ids 1010, 1005 and 1006 are used on both pages; a control is told apart by the page it
    // sits on.
    SetControlId(folder_, kBackupFolder, QStringLiteral("backupFolderEdit"), label->text());
    label->setBuddy(folder_);
    auto* choose = BrowseButton(kChooseFolder, QStringLiteral("chooseFolderButton"),
                                QStringLiteral("选择一个文件夹"), page);
    auto* backUp = CommandButton(QStringLiteral("马上备份"), kBackUpNow,
                                 QStringLiteral("backUpNowButton"), page, 80);
    automatic_ = new QCheckBox(QStringLiteral("每次退出软件时自动备份数据库"), page);
    SetControlId(automatic_, kAutomatic, QStringLiteral("automaticBackupCheck"),
                 automatic_->text());
    auto* save = CommandButton(QStringLiteral("保存设置"), kSaveSettings,
                               QStringLiteral("saveSettingsButton"), page, 80);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(folder_, 1);
    pathRow->addWidget(choose);
    pathRow->addWidget(backUp);
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(automatic_, 1);
    settingsRow->addWidget(save);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(pathRow);
    layout->addSpacing(8);
    layout->addLayout(settingsRow);
    layout->addStretch(1);

    // The settings are read once, as the page is built. Edits made in the boxes are kept only when
    // "保存设置" is clicked.
    BackupSettings::Values values = commands_.openBackupPage();
    folder_->setText(ToQt(values.folder));
    automatic_->setChecked(values.automatic);

    connect(choose, &QPushButton::clicked, this, &CBackupDlg::chooseFolder);
    connect(backUp, &QPushButton::clicked, this,
            [this] { commands_.backUpNow(FromQt(folder_->text())); });
    connect(save, &QPushButton::clicked, this,
            [this] { commands_.saveSettings(FromQt(folder_->text()), automatic_->isChecked()); });
    return page;
}

QWidget* CBackupDlg::buildRestorePage() {
    auto* page = new QWidget;
    SetControlId(page, kRestorePage, QStringLiteral("restorePage"), QStringLiteral("恢复"));
    auto* label = new QLabel(QStringLiteral("选择已备份的数据库文件"), page);
    file_ = new QLineEdit(page);
    SetControlId(file_, kRestoreFile, QStringLiteral("restoreFileEdit"), label->text());
    label->setBuddy(file_);
    auto* choose = BrowseButton(kChooseFile, QStringLiteral("chooseFileButton"),
                                QStringLiteral("选择已备份的数据库文件"), page);
    auto* restore = CommandButton(QStringLiteral("马上恢复"), kRestoreNow,
                                  QStringLiteral("restoreNowButton"), page, 80);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(restore);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(fileRow);
    layout->addStretch(1);

    connect(choose, &QPushButton::clicked, this, &CBackupDlg::chooseFile);
    connect(restore, &QPushButton::clicked, this, &CBackupDlg::restoreNow);
    return page;
}

void CBackupDlg::chooseFolder() {
    QString folder = folderPicker_(this, folder_->text());
    // An empty answer means cancelled, and the box keeps its text.
    if (!folder.isEmpty()) {
        folder_->setText(folder);
    }
}

void CBackupDlg::chooseFile() {
    QString file = filePicker_(this, file_->text());
    if (!file.isEmpty()) {
        file_->setText(file);
    }
}

void CBackupDlg::restoreNow() {
    // The close callback is handed to commands_, which decides when to call it. Only an EndProgram
    // result closes the dialog; any other result leaves it open.
    if (commands_.restoreNow(FromQt(file_->text()), closeDatabase_) ==
        BackupRestore::AfterRestore::EndProgram) {
        // done() closes the dialog with 2 as exec()'s result.
        done(kEndProgram);
    }
}

}  // namespace fotodesk::ui
