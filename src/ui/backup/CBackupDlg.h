#pragma once

#include <QDialog>
#include <functional>

#include "backup/BackupRestore.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace fotodesk::ui {

// "数据备份": backing the database up, the backup settings, and restoring a backup.
class CBackupDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kTabs = 1097,
        kBackupPage = 165,
        kRestorePage = 166,
        kClose = 2,
        // Backup page.
        kBackupFolder = 1010,
        kChooseFolder = 1005,
        kBackUpNow = 1006,
        kAutomatic = 1018,
        kSaveSettings = 1007,
        // Restore page.
        kRestoreFile = 1010,
        kChooseFile = 1005,
        kRestoreNow = 1006,
    };
    // The result of exec() after a restore closed the database: the program must end.
    static constexpr int kEndProgram = 2;

    // Pickers ask the operator for a folder or a file; an empty text means cancelled.
    using Picker = std::function<QString(QWidget* parent, const QString& current)>;

    // closeDatabase closes the program's connection to mydb.mdb; a restore calls it once the
    // chosen backup has been checked, just before the file is replaced.
    CBackupDlg(const DataFolder& dataFolder, Prompter& prompter, Clock& clock,
               std::function<void()> closeDatabase, QWidget* parent = nullptr);

    void setFolderPicker(Picker picker) { folderPicker_ = std::move(picker); }
    void setFilePicker(Picker picker) { filePicker_ = std::move(picker); }
    // Who restores, for the audit log.
    void setActor(Actor actor) { commands_.setActor(std::move(actor)); }

    QWidget* backupPage() const { return backupPage_; }
    QWidget* restorePage() const { return restorePage_; }

private:
    QWidget* buildBackupPage();
    QWidget* buildRestorePage();
    void chooseFolder();
    void chooseFile();
    void restoreNow();

    BackupRestore commands_;
    std::function<void()> closeDatabase_;
    Picker folderPicker_;
    Picker filePicker_;
    QTabWidget* tabs_;
    QWidget* backupPage_;
    QWidget* restorePage_;
    QLineEdit* folder_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QLineEdit* file_ = nullptr;
};

}  // namespace fotodesk::ui
