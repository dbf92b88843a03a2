/*
 * Turns the chosen rows into files in a production folder and tells the operator how it went. copy
 * first creates the destination. If that does not give a folder, every row is counted as failed.
 * Otherwise each row's source is streamed through CopyOne into a new file that CreateFreeTarget
 * opens exclusively under targetName's name, and a failed copy is deleted. report then reads the
 * Result: a folder failure on its own, else the list of failures followed by the question whether
 * to open the copies. defaultDestination and destinationFromText supply the folder beforehand.
 */
#include "ProductionCopier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "common/Clock.h"
#include "common/Prompter.h"

namespace fotodesk {

namespace {

// At most this many names are listed in the failure message.
constexpr size_t kFailuresListed = 20;

// A slash would split the name into folders and a NUL would end it early, so both become
// underscores.
std::string SafeComponent(std::string text) {
    for (char& c : text) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    return text;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Loops because write may accept fewer bytes than asked; an interrupted call is retried, any other
// error ends with false.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Opens a new file under the name or, when it is taken, the first free "name (n).ext".
std::optional<std::filesystem::path> CreateFreeTarget(const std::filesystem::path& folder,
                                                      const std::string& name, Fd& out) {
    // Splits at the last dot, so "a.tar.gz" next tries "a.tar (2).gz", and a name without a dot
    // tries "a (2)".
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate =
            n == 1 ? name : base + " (" + std::to_string(n) + ")" + extension;
        const std::filesystem::path target = folder / candidate;
        // O_EXCL makes the check and the creation one step, so an existing file is never opened or
        // truncated; EEXIST moves on to the next number.
        out.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out.fd >= 0) {
            return target;
        }
        // Any other failure, such as a missing folder, ends the search at once; after 9999 taken
        // names nothing is returned either.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> CopyOne(const std::filesystem::path& source,
                                             const std::filesystem::path& folder,
                                             const std::string& name) {
    // Non-blocking open, so that a pipe that carries an image's name cannot hang the copy.
    Fd in{::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info {};
    // The regular-file check turns away folders, devices and pipes before anything is created in
    // the destination.
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    Fd out;
    const auto target = CreateFreeTarget(folder, name, out);
    if (!target) {
        return std::nullopt;
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!WriteAll(out.fd, buffer.data(), size_t(got))) {
            ok = false;
            break;
        }
    }
    // The close result counts because a write error can first show up there; out.fd is then
    // cleared so Fd does not close it a second time.
    ok = ::close(out.fd) == 0 && ok;
    out.fd = -1;
    if (!ok) {
        // A partial copy would be printed as if it were the photo.
        std::error_code ignored;
        std::filesystem::remove(*target, ignored);
        return std::nullopt;
    }
    return target;
}

}  // namespace

std::filesystem::path ProductionCopier::defaultDestination(const std::filesystem::path& home,
                                                           const LocalDateTime& now) {
    const std::string day = std::to_string(now.year) + "-" + std::to_string(now.month) + "-" +
                            std::to_string(now.day) + "选片";
    const std::string time = std::to_string(now.hour) + "-" + std::to_string(now.minute) + "-" +
                             std::to_string(now.second);
    return home / day / time;
}

std::optional<std::filesystem::path> ProductionCopier::destinationFromText(
    const std::string& text, const std::filesystem::path& home) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    // Only spaces and tabs are trimmed: "  photos " becomes home/photos, and "~name" is an
    // ordinary relative name under home.
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (trimmed == "~") {
        return home;
    }
    if (trimmed.starts_with("~/")) {
        return home / trimmed.substr(2);
    }
    const std::filesystem::path path(trimmed);
    return path.is_absolute() ? path : home / path;
}

std::string ProductionCopier::targetName(const PhotoSelection::Row& row) {
    const size_t dot = row.fileName.rfind('.');
    const std::string base = dot == std::string::npos ? row.fileName : row.fileName.substr(0, dot);
    const std::string extension =
        dot == std::string::npos ? std::string() : "." + row.fileName.substr(dot + 1);
    return SafeComponent(base + "(" + row.category + row.service + row.quantity + "张)" +
                         extension);
}

ProductionCopier::Result ProductionCopier::copy(const std::vector<PhotoSelection::Row>& rows,
                                                const std::filesystem::path& destination,
                                                const Progress& progress) {
    Result result;
    std::error_code error;
    // The error_code overloads keep this from throwing; readiness is judged by is_directory alone,
    // so a create_directories failure matters only when no folder is there afterwards.
    std::filesystem::create_directories(destination, error);
    result.folderReady = std::filesystem::is_directory(destination, error);
    if (!result.folderReady) {
        // Every row is listed as failed so that the Result still accounts for all of them.
        for (const PhotoSelection::Row& row : rows) {
            result.failed.push_back(PhotoSelection::remarkOf(row));
        }
        return result;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const PhotoSelection::Row& row = rows[i];
        std::optional<std::filesystem::path> copy;
        // A row without a file name is not attempted and counts as failed; a non-empty source path
        // wins over folder plus file name.
        if (!row.fileName.empty()) {
            copy = CopyOne(
                row.source.empty() ? std::filesystem::path(row.folder) / row.fileName : row.source,
                destination, targetName(row));
        }
        if (copy) {
            result.copies.push_back(*copy);
        } else {
            result.failed.push_back(PhotoSelection::remarkOf(row));
        }
        // Progress is reported for failed rows too, so done reaches total once the loop ends.
        if (progress) {
            progress(i + 1, rows.size());
        }
    }
    return result;
}

bool ProductionCopier::report(const Result& result, const std::filesystem::path& destination,
                              Prompter& prompter) {
    if (!result.folderReady) {
        prompter.tell(kTitleHint,
                      FillPlaceholder(kFolderFailedMessage, "%1", destination.string()));
        return false;
    }
    if (!result.failed.empty()) {
        std::string names;
        // With 25 failures the first 20 names are listed, and a last line gives the total of 25.
        for (size_t i = 0; i < result.failed.size() && i < kFailuresListed; ++i) {
            names += result.failed[i] + "\n";
        }
        if (result.failed.size() > kFailuresListed) {
            names += "……共" + std::to_string(result.failed.size()) + "张\n";
        }
        prompter.tell(kTitleHint, FillPlaceholder(kSomeFailedMessage, "%1", names));
    }
    // No question is asked when nothing was copied, even without failures, as with an empty row
    // list.
    if (result.copies.empty()) {
        return false;
    }
    return prompter.ask(kTitleHint, kDoneQuestion);
}

}  // namespace fotodesk
