/*
 * Shows the start-up question for a folder that has no database. The dialog holds the caller's
 * text, a line naming the newest backup or saying there is none, and four buttons. Each button
 * stores its MissingDatabaseStart choice and closes the dialog. Every choice but Quit accepts;
 * Quit rejects. The caller reads choice() afterwards.
 */
#include "CMissingDatabaseDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ControlId.h"
#include "common/Gbk.h"
#include "common/Prompter.h"
#include "common/QtText.h"

namespace fotodesk::ui {

CMissingDatabaseDlg::CMissingDatabaseDlg(const std::string& text,
                                         const std::optional<std::filesystem::path>& backup,
                                         QWidget* parent)
    : QDialog(parent) {
    using Choice = MissingDatabaseStart::Choice;
    setObjectName(QStringLiteral("CMissingDatabaseDlg"));
    setWindowTitle(QString::fromUtf8(kTitle));

    auto* label = new QLabel(ToQt(text), this);
    label->setWordWrap(true);
    SetControlId(label, kText, QStringLiteral("questionLabel"), label->text());
    // With a backup, the %s in the template is filled with the readable form of its path; without
    // one, a fixed sentence says none was found.
    const std::string backupText =
        backup ? FillPlaceholder(kBackupText, "%s", ReadableName(backup->string()))
               : std::string(kNoBackupText);
    auto* backupLabel = new QLabel(ToQt(backupText), this);
    backupLabel->setWordWrap(true);
    SetControlId(backupLabel, kBackup, QStringLiteral("backupLabel"), backupLabel->text());

    struct Button {
        int id;
        const char* text;
        const char* objectName;
        Choice choice;
    };
    // Each entry ties a control id and object name to the choice its button reports; the letter
    // after & is the keyboard shortcut.
    const Button buttons[] = {
        {kCreate, "新建数据库(&N)", "createButton", Choice::Create},
        {kRestore, "从最新备份恢复(&R)", "restoreButton", Choice::Restore},
        {kOtherFolder, "选择其他文件夹(&F)...", "otherFolderButton", Choice::OtherFolder},
        {kQuit, "退出(&Q)", "quitButton", Choice::Quit},
    };
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        SetControlId(button, b.id, QString::fromUtf8(b.objectName),
                     QString(button->text()).remove(QLatin1Char('&')));
        // Auto-default is off so that Enter goes only to the default set below: Restore when a
        // backup exists, otherwise Create.
        button->setAutoDefault(false);
        const Choice choice = b.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] { this->choose(choice); });
        row->addWidget(button);
        if (b.id == kRestore) {
            // Restore cannot be pressed without a backup, so that choice only comes back when
            // there is one to restore.
            button->setEnabled(backup.has_value());
            button->setDefault(backup.has_value());
        }
        if (b.id == kCreate && !backup) {
            button->setDefault(true);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(label);
    layout->addWidget(backupLabel);
    layout->addLayout(row);
    setMinimumWidth(520);
    setMaximumWidth(1200);
}

void CMissingDatabaseDlg::choose(MissingDatabaseStart::Choice choice) {
    // choice_ starts as Quit, so closing the window without pressing a button also reads as Quit.
    choice_ = choice;
    if (choice == MissingDatabaseStart::Choice::Quit) {
        reject();
    } else {
        accept();
    }
}

}  // namespace fotodesk::ui
