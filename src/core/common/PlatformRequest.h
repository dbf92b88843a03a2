#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fotodesk {

// The platform plugin a desktop start asks Qt for, checked before Qt starts: when Qt finds
// none of the named platforms it ends the process with an abort, not a message.
struct PlatformRequest {
    std::string value;  // as given: "xcb", "wayland;xcb", "offscreen:fontengine=freetype"
    std::string from;   // where it was given, for the message: "-platform xcb"
};

// The platform the start asks for: the -platform option among Qt's arguments (Qt takes it
// before the variable), else the environment variable QT_QPA_PLATFORM when it is not empty;
// nothing when neither names one, and Qt takes its default.
std::optional<PlatformRequest> RequestedPlatform(const std::vector<std::string>& qtArguments,
                                                 const char* platformVariable);

// The platform names of a request in Qt's order of trying them: the alternatives separated by
// ';', each without its options after ':', in lower case (as Qt compares them).
std::vector<std::string> PlatformNames(std::string_view value);

// Where Qt looks for platform plugins.
struct PlatformPluginPlaces {
    std::filesystem::path qtPlugins;         // Qt's own plugin folder
    std::filesystem::path executableFolder;  // Qt looks beside the program as well
    std::string pluginPathVariable;          // QT_PLUGIN_PATH: folders separated by ':'
    std::string platformPluginFolder;        // -platformpluginpath, else
                                             // QT_QPA_PLATFORM_PLUGIN_PATH
};

// The folders of platform plugins: the "platforms" folder of each plugin folder, and the
// platform plugin folder itself. The -platformpluginpath argument, when given, is the
// folder; else the variable.
std::vector<std::filesystem::path> PlatformPluginFolders(const PlatformPluginPlaces& places);
std::string PlatformPluginFolderOf(const std::vector<std::string>& qtArguments,
                                   const char* platformPluginPathVariable);

// The library files in a folder of platform plugins (plain files named *.so).
std::vector<std::filesystem::path> PlatformPluginFiles(const std::filesystem::path& folder);

// The platform a plugin file is named after: "xcb" for libqxcb.so; empty for other names.
std::string PlatformNameOfFile(const std::filesystem::path& file);

// The message for a request none of whose platforms is available, naming the platforms
// there are; nothing when one of them is there, or when no platform was found at all (then
// there is nothing to check against and Qt has the last word).
std::optional<std::string> RefusedPlatformMessage(const PlatformRequest& request,
                                                  const std::vector<std::string>& available);

}  // namespace fotodesk
