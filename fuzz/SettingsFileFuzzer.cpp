// libFuzzer target for the reading and writing of the settings files (fotodesk.ini, print.ini,
// Bak.ini, ...): any bytes, as an editor, another program or a damaged disk may leave them.
// Reads must not crash and give well-formed UTF-8 within the read buffer; a write of one key
// must read back and leave what every other key reads as it was.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/AppSettings.h"
#include "common/Gbk.h"
#include "common/ProfileFile.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// A folder of its own for the file, as a write replaces the file through a copy beside it;
// in memory where the machine has it, since every write is flushed to its disk.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::error_code ec;
        std::string pattern = std::filesystem::is_directory("/dev/shm", ec)
                                  ? "/dev/shm/fotodesk-fuzz-settings-XXXXXX"
                                  : "/tmp/fotodesk-fuzz-settings-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sections and keys the text seems to name, read naively, and a few the program uses.
std::vector<std::pair<std::string, std::string>> KeysNamed(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Setting", "AdminInitialPassword"}, {"Database", "Server"}, {"Fuzz", "Other"}};
    std::string section;
    size_t start = 0;
    while (start < text.size() && keys.size() < 32) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
            section = std::string(line.substr(1, line.find(']') - 1));
        } else if (size_t equals = line.find('='); equals != std::string_view::npos) {
            keys.emplace_back(section, std::string(line.substr(0, equals)));
        }
        start = end + 1;
    }
    return keys;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) ==
                      (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    const std::filesystem::path file = folder.path / "fotodesk.ini";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out) {
            std::abort();
        }
    }

    const fotodesk::AppSettings settings(file);
    for (const std::string& value :
         {settings.adminInitialPassword(), settings.server(), settings.legacyDatabasePassword()}) {
        Check(fotodesk::IsValidUtf8(value));
    }
    (void)settings.shopSetupPending();

    fotodesk::ProfileFile profile(file);
    const auto keys = KeysNamed(text);
    std::vector<std::string> before;
    for (const auto& [section, key] : keys) {
        before.push_back(profile.readString(section, key, "\x01"));
        Check(fotodesk::IsValidUtf8(before.back()));
        Check(fotodesk::GbkLength(before.back()) < fotodesk::ProfileFile::kReadBufferSize);
        (void)profile.readInt(section, key, 0);
    }

    const std::string_view written = "值 1";
    if (!profile.writeString("Fuzz", "Key", written)) {
        Check(Bytes(file) == text);
        return 0;
    }
    Check(profile.readString("Fuzz", "Key", "") == written);
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& [section, key] = keys[i];
        if (SameName(section, "Fuzz") && SameName(key, "Key")) {
            continue;
        }
        Check(profile.readString(section, key, "\x01") == before[i]);
    }
    return 0;
}
