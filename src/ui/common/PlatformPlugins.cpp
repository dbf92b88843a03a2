/*
 * Answers, before Qt starts, which display platforms a start could use and whether the requested
 * one is among them. AvailablePlatforms gathers the folders to search from Qt's plugin path, the
 * executable's folder and the environment, then collects names from each plugin file.
 * RefusedPlatform checks the requested platform against that list and returns the resulting
 * message.
 */
#include "PlatformPlugins.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <cstdlib>

#include "common/DataFolder.h"
#include "common/PlatformRequest.h"

namespace fotodesk::ui {

std::vector<std::string> AvailablePlatforms(const std::vector<std::string>& qtArguments) {
    // getenv gives null for an unset variable, and null cannot make a string, so it becomes empty.
    const char* pluginPath = std::getenv("QT_PLUGIN_PATH");
    const PlatformPluginPlaces places{
        .qtPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString(),
        .executableFolder = ExecutableFolder(),
        .pluginPathVariable = pluginPath != nullptr ? pluginPath : "",
        .platformPluginFolder =
            PlatformPluginFolderOf(qtArguments, std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH")),
    };
    std::vector<std::string> names;
    for (const auto& folder : PlatformPluginFolders(places)) {
        for (const auto& file : PlatformPluginFiles(folder)) {
            if (std::string name = PlatformNameOfFile(file); !name.empty()) {
                names.push_back(std::move(name));
            }
            // The plugin's own keys, read from the file without loading it.
            const QJsonObject metaData =
                QPluginLoader(QString::fromStdString(file.string())).metaData();
            const QJsonArray keys = metaData.value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            // A file can add both its file name and its keys, so the same name may appear more
            // than once.
            for (const QJsonValue& key : keys) {
                names.push_back(key.toString().toStdString());
            }
        }
    }
    return names;
}

std::optional<std::string> RefusedPlatform(const std::vector<std::string>& qtArguments) {
    const std::optional<PlatformRequest> request =
        RequestedPlatform(qtArguments, std::getenv("QT_QPA_PLATFORM"));
    // With no -platform argument and no QT_QPA_PLATFORM there is nothing to check, and the plugin
    // folders are not scanned.
    if (!request) {
        return std::nullopt;
    }
    return RefusedPlatformMessage(*request, AvailablePlatforms(qtArguments));
}

}  // namespace fotodesk::ui
