/*
 * Drives the import of an Access file into the data folder. run checks the header and refuses
 * encrypted files or a password that differs from the settings. It reads the shop tables through
 * the reader process, builds a LegacyImport and writes its database under a staging name. A dry
 * run discards the result; otherwise it takes the place of the data folder's database. Every
 * failure returns an Outcome whose message says why, after the staged file is removed. The report
 * is attached once the tables were read. An existing database is backed up before it is replaced.
 * When the folder's own file is imported, it is renamed aside first and renamed back if the second
 * rename fails.
 */
#include "LegacyMove.h"

#include <stdlib.h>

#include <iostream>

#include "JetFile.h"
#include "backup/BackupSettings.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "data/DbError.h"

namespace fotodesk {
namespace {

namespace fs = std::filesystem;

// Errors are ignored, so a missing file or a missing -journal companion is not a failure.
void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(fs::path(file.string() + "-journal"), ec);
}

// A private folder for the database a dry run writes and throws away.
std::optional<fs::path> MakeScratchFolder() {
    // mkdtemp replaces the XXXXXX and creates the folder; if either the temp directory lookup or
    // mkdtemp fails, there is no folder.
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "fotodesk-import-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return fs::path(pattern);
}

// Any status without its own message, such as a crash or unreadable output, gets the damaged-file
// message.
std::string ReadFailureMessage(LegacyReadResult::Status status) {
    switch (status) {
        case LegacyReadResult::Status::NotAccess:
            return LegacyMove::kNotAccessMessage;
        case LegacyReadResult::Status::TimedOut:
            return LegacyMove::kTimedOutMessage;
        case LegacyReadResult::Status::CannotStart:
            return LegacyMove::kNoReaderMessage;
        default:
            return LegacyMove::kDamagedMessage;
    }
}

}  // namespace

fs::path LegacyMove::keptJetFileName() const {
    std::error_code ec;
    fs::path kept = data_.folder() / kKeptJetFileName;
    // symlink_status makes a dangling link count as taken too; a taken name falls back to one
    // built from the backup file name of the current time.
    if (!fs::exists(fs::symlink_status(kept, ec))) {
        return kept;
    }
    const std::string stamp = DatabaseBackup::FileName(clock_.now());  // "YYYYMMDDHHMMSS.mdb"
    return data_.folder() / ("mydb.jet-" + stamp);
}

LegacyMove::Outcome LegacyMove::run(const fs::path& accessFile, const Options& options) const {
    Outcome outcome;
    std::error_code ec;
    if (!fs::is_regular_file(accessFile, ec)) {
        outcome.message = kNoFileMessage;
        return outcome;
    }
    const std::optional<JetFileInfo> info = ReadJetFileInfo(accessFile);
    if (!info) {
        outcome.message = kNotAccessMessage;
        return outcome;
    }
    // The database password of Access 2007+ encrypts the file; that of older files does not
    // and is checked against the shop's own.
    if (info->encrypted || (info->hasPassword && info->format == JetFileInfo::Format::Ace)) {
        outcome.message = kEncryptedMessage;
        return outcome;
    }
    const AppSettings settings(data_.appSettings());
    if (info->hasPassword && !info->passwordIs(settings.legacyDatabasePassword())) {
        outcome.message = kPasswordMessage;
        return outcome;
    }
    const fs::path database = data_.database();
    // With an error code, equivalent yields false when either path is missing, so a missing
    // database never counts as the Access file itself.
    const bool importsOwnFile = fs::equivalent(accessFile, database, ec);
    const bool databaseExists = fs::exists(database, ec);
    // Only a real run is refused; a dry run writes into a scratch folder and leaves the existing
    // database alone.
    if (!options.dryRun && databaseExists && !importsOwnFile && !options.replace) {
        outcome.message = kExistsMessage;
        return outcome;
    }

    std::vector<std::string> tables(std::begin(kLegacyShopTables), std::end(kLegacyShopTables));
    LegacyReadResult read = reader_.read(accessFile, tables);
    if (read.status != LegacyReadResult::Status::Read) {
        // The reader's own messages go to stderr, ending with a newline, beside the short message
        // in the outcome.
        if (!read.detail.empty()) {
            std::cerr << "fotodesk: reading " << accessFile.string() << ": " << read.detail;
            if (read.detail.back() != '\n') {
                std::cerr << "\n";
            }
        }
        outcome.message = ReadFailureMessage(read.status);
        return outcome;
    }
    LegacyImport import(*read.source);
    LegacyImportReport report = import.report();
    report.file = accessFile.string();
    // Attached even when no shop table is found, so the caller can list the tables the file does
    // hold.
    outcome.report = report;
    if (!import.holdsShopTables()) {
        outcome.message = kNotShopMessage;
        return outcome;
    }

    std::optional<fs::path> scratch;
    fs::path staged;
    if (options.dryRun) {
        scratch = MakeScratchFolder();
        if (!scratch) {
            outcome.message = std::string(kWriteFailedMessage) + "no temporary folder";
            return outcome;
        }
        staged = *scratch / "mydb.mdb";
    } else {
        fs::create_directories(data_.folder(), ec);
        // Staged inside the data folder so the final rename stays on one filesystem.
        staged = data_.folder() / ".mydb.mdb.import";
        RemoveQuietly(staged);  // left by an import that was cut off; the caller holds the lock
    }
    auto discard = [&] {
        RemoveQuietly(staged);
        if (scratch) {
            fs::remove_all(*scratch, ec);
        }
    };
    try {
        import.write(staged, settings.adminInitialPassword());
    } catch (const DbError& e) {
        discard();
        outcome.message = std::string(kWriteFailedMessage) + e.description();
        return outcome;
    } catch (const LedgerMismatch&) {
        // Read again because write filled in the after figures before throwing, so the report
        // shows where the ledger differs.
        report = import.report();
        report.file = accessFile.string();
        outcome.report = report;
        discard();
        outcome.message = kLedgerMessage;
        return outcome;
    }
    report = import.report();
    report.file = accessFile.string();
    outcome.report = report;
    if (options.dryRun) {
        discard();
        outcome.imported = true;
        return outcome;
    }

    if (importsOwnFile) {
        // The Access file steps aside under its new name, the new database takes its place.
        outcome.keptJetFile = keptJetFileName();
        // The Access file is the database path itself, so it must move aside before the new file
        // can take that name.
        fs::rename(database, outcome.keptJetFile, ec);
        if (ec) {
            discard();
            outcome.message = std::string(kWriteFailedMessage) + ec.message();
            return outcome;
        }
        fs::rename(staged, database, ec);
        if (ec) {
            std::error_code back;
            // Puts the Access file back under its old name; an error from this rename is not
            // reported.
            fs::rename(outcome.keptJetFile, database, back);
            discard();
            outcome.keptJetFile.clear();
            outcome.message = std::string(kWriteFailedMessage) + ec.message();
            return outcome;
        }
    } else {
        if (databaseExists) {
            const fs::path folder = BackupSettings(data_).defaultFolder();
            std::optional<fs::path> backup;
            // A database of this program goes through DatabaseBackup::BackUp. Anything else is
            // copied byte for byte with copy_options::none, which fails if the copy's name is
            // already taken.
            if (DatabaseBackup::IsSystemDatabase(database)) {
                backup = DatabaseBackup::BackUp(database, folder, clock_.now());
            } else if (DatabaseBackup::EnsureFolder(folder)) {
                // Not a database of this program (an Access file): kept as it is.
                const fs::path copy = folder / DatabaseBackup::FileName(clock_.now());
                if (fs::copy_file(database, copy, fs::copy_options::none, ec)) {
                    backup = copy;
                }
            }
            if (!backup) {
                discard();
                outcome.message = kBackupFailedMessage;
                return outcome;
            }
            outcome.backup = *backup;
        }
        // Replaces the existing database in one rename, once its backup exists.
        fs::rename(staged, database, ec);
        if (ec) {
            discard();
            outcome.message = std::string(kWriteFailedMessage) + ec.message();
            return outcome;
        }
    }
    outcome.imported = true;
    return outcome;
}

}  // namespace fotodesk
