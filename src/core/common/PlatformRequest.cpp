/*
 * Checks the platform plugin a desktop start asks for against the plugin libraries on disk, before
 * Qt starts. RequestedPlatform finds the request, and PlatformNames splits it into names.
 * PlatformPluginFolders, PlatformPluginFiles and PlatformNameOfFile turn the plugin places into
 * available names, and RefusedPlatformMessage compares the two. The functions share no state: each
 * result is passed on by value.
 */
#include "PlatformRequest.h"

#include <algorithm>
#include <set>

namespace fotodesk {
namespace {

// Only ASCII letters change; other bytes, such as those of UTF-8 text, pass unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The value of the last Qt option of the name, as Qt would take it; the parser gives each
// option once.
std::optional<std::string> QtOptionValue(const std::vector<std::string>& qtArguments,
                                         std::string_view name) {
    std::optional<std::string> value;
    // Stopping at i + 1 keeps a value after the name, so a trailing "-platform" with nothing after
    // it is ignored. Later matches overwrite earlier ones: "-platform xcb -platform wayland" gives
    // "wayland".
    for (size_t i = 0; i + 1 < qtArguments.size(); ++i) {
        if (qtArguments[i] == name) {
            value = qtArguments[i + 1];
        }
    }
    return value;
}

}  // namespace

std::optional<PlatformRequest> RequestedPlatform(const std::vector<std::string>& qtArguments,
                                                 const char* platformVariable) {
    if (auto value = QtOptionValue(qtArguments, "-platform")) {
        return PlatformRequest{*value, "-platform " + *value};
    }
    // An empty variable counts as unset and gives nothing.
    if (platformVariable != nullptr && *platformVariable != '\0') {
        return PlatformRequest{platformVariable,
                               std::string("QT_QPA_PLATFORM=") + platformVariable};
    }
    return std::nullopt;
}

std::vector<std::string> PlatformNames(std::string_view value) {
    std::vector<std::string> names;
    size_t start = 0;
    // Using <= runs one more pass after a trailing ';', and it also runs once for an empty value.
    // That pass has an empty alternative and adds no name, so "xcb;" gives only "xcb".
    while (start <= value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string_view::npos) {
            end = value.size();
        }
        const std::string_view alternative = value.substr(start, end - start);
        // Qt drops empty parts before it takes the name, so ":x" names "x".
        size_t at = 0;
        while (at < alternative.size() && alternative[at] == ':') {
            ++at;
        }
        // With no ':' left, find gives npos, and substr takes the rest.
        // "offscreen:fontengine=freetype" gives "offscreen", while "::" leaves an empty name that
        // is skipped.
        const std::string_view name = alternative.substr(at, alternative.find(':', at) - at);
        if (!name.empty()) {
            names.push_back(Lower(name));
        }
        start = end + 1;
    }
    return names;
}

std::string PlatformPluginFolderOf(const std::vector<std::string>& qtArguments,
                                   const char* platformPluginPathVariable) {
    if (auto value = QtOptionValue(qtArguments, "-platformpluginpath")) {
        return *value;
    }
    return platformPluginPathVariable != nullptr ? platformPluginPathVariable : "";
}

std::vector<std::filesystem::path> PlatformPluginFolders(const PlatformPluginPlaces& places) {
    std::vector<std::filesystem::path> folders;
    auto add = [&folders](const std::filesystem::path& folder) {
        // Empty paths and repeats are skipped, and a repeat keeps its first place. The order is
        // Qt's folder, each QT_PLUGIN_PATH entry, the program's folder, then the platform plugin
        // folder itself, without "platforms" appended.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    };
    if (!places.qtPlugins.empty()) {
        add(places.qtPlugins / "platforms");
    }
    size_t start = 0;
    const std::string& variable = places.pluginPathVariable;
    while (start < variable.size()) {
        size_t end = variable.find(':', start);
        if (end == std::string::npos) {
            end = variable.size();
        }
        // An empty entry, as between "a::b", adds no folder.
        if (end > start) {
            add(std::filesystem::path(variable.substr(start, end - start)) / "platforms");
        }
        start = end + 1;
    }
    if (!places.executableFolder.empty()) {
        add(places.executableFolder / "platforms");
    }
    add(places.platformPluginFolder);
    return folders;
}

std::vector<std::filesystem::path> PlatformPluginFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be read, or an error partway through, ends the loop and
    // keeps the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        std::error_code typeError;
        // A type that cannot be determined counts as not a plain file, so that entry is skipped.
        if (file.extension() == ".so" && it->is_regular_file(typeError)) {
            files.push_back(file);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string PlatformNameOfFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    constexpr std::string_view kPrefix = "libq";
    constexpr std::string_view kSuffix = ".so";
    // The name must be longer than "libq.so", so "libq.so" itself names no platform and gives
    // empty.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix)) {
        return {};
    }
    return Lower(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()));
}

std::optional<std::string> RefusedPlatformMessage(const PlatformRequest& request,
                                                  const std::vector<std::string>& available) {
    const std::set<std::string> there = [&available] {
        std::set<std::string> names;
        for (const std::string& name : available) {
            if (!name.empty()) {
                names.insert(Lower(name));
            }
        }
        return names;
    }();
    // With no plugin found at all, there is nothing to compare against, so no message is made.
    if (there.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> names = PlatformNames(request.value);
    for (const std::string& name : names) {
        // A single available name among the alternatives is enough to accept the request.
        if (there.count(name) != 0) {
            return std::nullopt;
        }
    }
    std::string list;
    for (const std::string& name : there) {
        // The set makes the list sorted and free of repeats, joined with "、".
        list += (list.empty() ? "" : "、") + name;
    }
    // No names is the case of a value such as ";" or ":opt", which names no platform at all.
    if (names.empty()) {
        return "没有给出图形平台插件的名字（" + request.from + "），程序无法启动。可用的平台：" +
               list + "。";
    }
    std::string wanted;
    for (const std::string& name : names) {
        wanted += (wanted.empty() ? "" : "、") + name;
    }
    return "找不到图形平台插件 " + wanted + "（" + request.from + "），程序无法启动。可用的平台：" +
           list + "。";
}

}  // namespace fotodesk
