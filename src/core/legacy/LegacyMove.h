#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "LegacyImport.h"
#include "LegacyReaderProcess.h"
#include "common/Clock.h"
#include "common/DataFolder.h"

namespace fotodesk {

// Moves a shop over from an older installation: imports its Access database file into the
// data folder's database. The Access file is only read. The new database is written under a
// temporary name and renamed to mydb.mdb only when every row is in and the ledger agrees;
// an existing database of this program is replaced only when asked, after a backup into the
// backup folder. When the Access file is the data folder's own mydb.mdb it is kept beside
// the new database as mydb.jet.mdb (or mydb.jet-YYYYMMDDHHMMSS.mdb when that name is taken).
// The caller holds the data folder's lock.
class LegacyMove {
public:
    static constexpr const char* kNoFileMessage = "找不到要导入的数据库文件。";
    static constexpr const char* kNotAccessMessage =
        "该文件不是Access数据库文件（mdb），没有导入任何数据。";
    static constexpr const char* kEncryptedMessage =
        "该Access数据库文件已加密，无法读取，没有导入任何数据。请先在Access中解密后再导入。";
    static constexpr const char* kPasswordMessage =
        "该Access数据库文件设有密码，且与设置中的密码（fotodesk.ini的LegacyDatabasePassword）"
        "不符，没有导入任何数据。";
    static constexpr const char* kDamagedMessage =
        "该Access数据库文件已损坏或无法读取，没有导入任何数据。";
    static constexpr const char* kTimedOutMessage =
        "读取Access数据库文件超时，文件可能已损坏，没有导入任何数据。";
    static constexpr const char* kNoReaderMessage =
        "无法启动数据库读取程序fotodesk-mdb-reader，没有导入任何数据。";
    static constexpr const char* kNotShopMessage =
        "该Access数据库中没有本软件的数据表，没有导入任何数据。";
    static constexpr const char* kExistsMessage =
        "数据文件夹中已有本软件的数据库mydb.mdb，没有导入任何数据。如需替换，请使用--replace"
        "（原数据库将先备份到备份文件夹）。";
    static constexpr const char* kBackupFailedMessage = "无法备份现有的数据库，没有导入任何数据。";
    static constexpr const char* kWriteFailedMessage = "无法写入新的数据库，没有导入任何数据：";
    static constexpr const char* kLedgerMessage =
        "导入前后的预存款余额或欠款不一致，没有导入任何数据。";
    static constexpr const char* kKeptJetFileName = "mydb.jet.mdb";

    struct Options {
        bool dryRun = false;
        bool replace = false;
    };

    struct Outcome {
        bool imported = false;  // a new database is in place (or, dry run, could be)
        std::string message;    // why nothing was imported; empty on success
        std::optional<LegacyImportReport> report;
        std::filesystem::path keptJetFile;  // where the data folder's Access file went
        std::filesystem::path backup;       // the replaced database's backup
    };

    LegacyMove(DataFolder data, LegacyReaderProcess reader, const Clock& clock)
        : data_(std::move(data)), reader_(std::move(reader)), clock_(clock) {}

    // The name the data folder's own Access file gets when it is imported.
    std::filesystem::path keptJetFileName() const;

    Outcome run(const std::filesystem::path& accessFile, const Options& options) const;

private:
    DataFolder data_;
    LegacyReaderProcess reader_;
    const Clock& clock_;
};

}  // namespace fotodesk
