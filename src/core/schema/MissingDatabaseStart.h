#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/DataFolder.h"

namespace fotodesk {

class Clock;
class Prompter;
class SingleInstance;

// At start, when the data folder holds no database of the shop, so that a first start never
// ends in a window where everything is refused. A folder without any of the shop's files is
// offered a new database, as `fotodesk init` makes it; a folder that holds the shop's other
// files (print.ini, Bak.ini, bak/...) lost only its database, and is offered a new one, the
// newest backup, or another folder. A counter on a server opens the server, as before.
// The window asks; this class decides and does the work.
class MissingDatabaseStart {
public:
    static constexpr const char* kCreateQuestion =
        "数据文件夹 %s 中还没有本店的数据库。\n是否在这里新建数据库并开始使用？";
    static constexpr const char* kDeclinedMessage =
        "没有新建数据库，程序结束。\n要使用另一个文件夹中的数据，请这样启动本软件：\n"
        "fotodesk --data-dir 文件夹";
    static constexpr const char* kCreateFailedMessage =
        "无法在 %s 新建数据库（%r）。\n请检查文件夹是否可以写入，或用 fotodesk --data-dir "
        "文件夹 换一个文件夹启动。";
    static constexpr const char* kShopFolderText =
        "数据文件夹 %s 中有本店的设置文件，但是没有数据库 mydb.mdb。\n请选择怎样继续：";
    static constexpr const char* kRestoredMessage = "已从备份 %s 恢复数据库，请登录。";
    static constexpr const char* kRestoreRefusedMessage =
        "备份文件 %s 不是本软件完整的数据库，没有恢复。";
    static constexpr const char* kRestoreFailedMessage =
        "无法从备份 %s 恢复数据库，请检查数据文件夹是否可以写入。";

    // What the start finds in the folder.
    enum class Situation {
        Present,     // something stands at mydb.mdb: it is opened as before
        OnServer,    // fotodesk.ini names a server: the folder's file is not used
        NewFolder,   // missing, or without any of the shop's files
        ShopFolder,  // the shop's settings or backups, but no database
    };

    // The operator's answer in a shop folder without its database.
    enum class Choice { Create, Restore, OtherFolder, Quit };

    // The questions the window asks.
    class Questions {
    public:
        virtual ~Questions() = default;
        // The three choices; restore is offered only with a backup (nothing: none).
        virtual Choice chooseForShopFolder(const std::string& text,
                                           const std::optional<std::filesystem::path>& backup) = 0;
        // A folder picked by the operator, starting at the given one; nothing when cancelled.
        virtual std::optional<std::filesystem::path> pickFolder(
            const std::filesystem::path& start) = 0;
    };

    static Situation Find(const DataFolder& data);

    // The backups in the folder Bak.ini names and in the data folder's bak/, newest first;
    // a backup is named after its moment ("20130506080309.mdb").
    static std::vector<std::filesystem::path> Backups(const DataFolder& data);

    MissingDatabaseStart(Prompter& prompter, Questions& questions, const Clock& clock);
    ~MissingDatabaseStart();

    // Runs the offer on the folder the program was started on. The folder to open, which may
    // be another one the operator chose; nothing when the program is to end (told why).
    std::optional<DataFolder> run(const DataFolder& data);

    // The lock of a folder this start created or moved to (nothing when the start's own lock
    // guards the folder); its holder keeps it for the rest of the run.
    std::unique_ptr<SingleInstance> takeLock();

private:
    bool create(const DataFolder& data);
    bool restore(const DataFolder& data, const std::filesystem::path& backup);
    // Takes the folder's lock unless the start's own lock guards it; false (told why) when
    // another program works on the folder.
    bool claim(const DataFolder& data);

    Prompter& prompter_;
    Questions& questions_;
    const Clock& clock_;
    std::filesystem::path startFolder_;
    bool startFolderExisted_ = false;
    std::filesystem::path lockedFolder_;
    std::unique_ptr<SingleInstance> lock_;
    std::set<std::filesystem::path> refused_;
};

}  // namespace fotodesk
