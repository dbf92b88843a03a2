#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>

#include "schema/MissingDatabaseStart.h"

namespace fotodesk::ui {

// "数据库不存在": the question of a start on a folder that holds the shop's settings but no
// database. It offers a new database, the newest backup (when there is one) and another
// folder; closing it ends the program. The choice is carried out by MissingDatabaseStart.
class CMissingDatabaseDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "数据库不存在";
    static constexpr const char* kNoBackupText = "备份文件夹中没有找到备份。";
    static constexpr const char* kBackupText = "最新的备份：%s";

    enum ControlIds {
        kText = 1201,
        kBackup = 1202,
        kCreate = 1203,
        kRestore = 1204,
        kOtherFolder = 1205,
        kQuit = 2,
    };

    CMissingDatabaseDlg(const std::string& text, const std::optional<std::filesystem::path>& backup,
                        QWidget* parent = nullptr);

    MissingDatabaseStart::Choice choice() const { return choice_; }

private:
    void choose(MissingDatabaseStart::Choice choice);

    MissingDatabaseStart::Choice choice_ = MissingDatabaseStart::Choice::Quit;
};

}  // namespace fotodesk::ui
