/*
 * Walks a chosen folder in two passes. CountFiles first counts the entries to be visited, for the
 * counted callback; walk then visits the entries again, measuring each file in handleFile and
 * passing its ScannedFile to the measured callback. Each folder's path is made relative to
 * BasePrefix, the chosen folder's parent, and made readable one folder name at a time. Both passes
 * read the same stop flag before each entry, and run returns false once it was set.
 */
#include "FolderScanner.h"

#include "MeasureImage.h"
#include "common/Gbk.h"

namespace fotodesk {
namespace fs = std::filesystem;
namespace {

enum class EntryKind { kFile, kFolder, kSkipped };

// Each folder name of a relative path made readable on its own: a GBK folder below a UTF-8
// one must not make the whole path read as GBK.
std::string ReadablePath(const std::string& relative) {
    std::string shown;
    size_t start = 0;
    for (;;) {
        // When no slash is left, slash - start wraps around to a huge length and substr takes the
        // rest of the text, which ends the loop on the last name.
        const size_t slash = relative.find('/', start);
        shown += ReadableName(std::string_view(relative).substr(start, slash - start));
        if (slash == std::string::npos) {
            return shown;
        }
        shown += '/';
        start = slash + 1;
    }
}

EntryKind KindOf(const fs::directory_entry& entry) {
    std::error_code ec;
    // symlink_status looks at the link itself rather than its target, so a link to a folder never
    // reads as a folder here.
    fs::file_status status = entry.symlink_status(ec);
    if (ec) {
        return EntryKind::kFile;  // vanished meanwhile: counted, and its measurement fails
    }
    if (fs::is_directory(status)) {
        return EntryKind::kFolder;
    }
    // A link to a folder is skipped; a link to a file, or a broken link whose target status fails,
    // counts as a file.
    if (fs::is_symlink(status) && fs::is_directory(entry.status(ec))) {
        return EntryKind::kSkipped;
    }
    return EntryKind::kFile;
}

// The folder without trailing separators, so "/相片/王五/" is the folder 王五.
fs::path WithoutTrailingSeparator(const fs::path& folder) {
    std::string text = folder.string();
    // The size > 1 test keeps the root "/" as it is.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return fs::path(text);
}

}  // namespace

FolderScanner::FolderScanner(FolderScanJob job, Callbacks callbacks)
    : job_(std::move(job)), callbacks_(std::move(callbacks)) {
    job_.folder = WithoutTrailingSeparator(job_.folder);
    basePrefix_ = BasePrefix(job_.folder);
}

std::string FolderScanner::BasePrefix(const fs::path& folder) {
    std::string text = WithoutTrailingSeparator(folder).string();
    size_t slash = text.rfind('/');
    // "/相片/王五" gives "/相片/"; a folder without a slash gives an empty prefix, so its own name
    // starts the relative path.
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

int FolderScanner::CountFiles(const fs::path& folder, bool includeSubfolders,
                              const std::atomic<bool>& stop) {
    int total = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be opened counts as 0, and an error while iterating ends that folder's
    // count where it stands.
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (stop) {
            break;
        }
        switch (KindOf(*it)) {
            case EntryKind::kFile:
                ++total;
                break;
            case EntryKind::kFolder:
                if (includeSubfolders) {
                    total += CountFiles(it->path(), true, stop);
                }
                break;
            case EntryKind::kSkipped:
                break;
        }
    }
    return total;
}

bool FolderScanner::run(const std::atomic<bool>& stop) {
    // processed_ is reset so that a second run numbers its progress from the start.
    processed_ = 0;
    int total = CountFiles(job_.folder, job_.includeSubfolders, stop);
    if (stop) {
        return false;
    }
    if (callbacks_.counted) {
        callbacks_.counted(total);
    }
    return walk(job_.folder, 0, stop);
}

bool FolderScanner::walk(const fs::path& folder, int depth, const std::atomic<bool>& stop) {
    // Only the leading base prefix is removed: the same text further on is a real folder name.
    std::string relative = folder.string();
    // With base "/相片/", the folder "/相片/王五/大图" becomes "王五/大图".
    if (relative.compare(0, basePrefix_.size(), basePrefix_) == 0) {
        relative.erase(0, basePrefix_.size());
    }
    relative = ReadablePath(relative);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (stop) {
            return false;
        }
        switch (KindOf(*it)) {
            case EntryKind::kFile:
                handleFile(it->path(), relative, depth);
                break;
            case EntryKind::kFolder:
                // A false result from a subfolder means the stop flag was set, and it is passed up
                // so that every level ends.
                if (job_.includeSubfolders && !walk(it->path(), depth + 1, stop)) {
                    return false;
                }
                break;
            case EntryKind::kSkipped:
                break;
        }
    }
    // The stop flag is checked again after the last entry, so a stop that arrives late still
    // reports false.
    return !stop;
}

void FolderScanner::handleFile(const fs::path& path, const std::string& relativeFolder, int depth) {
    // The file is measured by its real bytes; its name is shown and stored readably.
    std::string name = ReadableName(path.filename().string());
    Measurement m = MeasureImage(path, job_.imageLibrary);
    // A file that fails to measure produces no ScannedFile but still counts as processed.
    if (m.ok && callbacks_.measured) {
        ScannedFile file;
        file.quantity = QuantityFromName(name, job_.rules);
        // A keyword rule matched in the name sets the type and price; otherwise the job's defaults
        // apply.
        if (auto match = MatchKeywordRule(name, job_.rules, job_.prices)) {
            file.processingType = std::move(match->processingType);
            file.pricePerM2 = match->pricePerM2;
        } else {
            file.processingType = job_.defaultProcessingType;
            file.pricePerM2 = job_.defaultPrice;
        }
        file.lengthCm = m.size.lengthCm;
        file.widthCm = m.size.widthCm;
        file.relativeFolder = relativeFolder;
        file.fileName = name;
        file.depth = depth;
        callbacks_.measured(file);
    }
    ++processed_;
    if (callbacks_.progressed) {
        callbacks_.progressed(processed_, name);
    }
}

}  // namespace fotodesk
