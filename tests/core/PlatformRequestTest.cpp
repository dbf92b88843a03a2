/*
 * Checks how the app works out the Qt platform plugin it was asked for, before it starts.
 * RequestedPlatform picks the value from a -platform argument or from QT_QPA_PLATFORM and records
 * where it came from. PlatformNames splits that value into plugin names. PlatformPluginFolders and
 * PlatformPluginFiles find the plugins on disk, and PlatformNameOfFile turns each file into a
 * name. RefusedPlatformMessage compares the requested names with the available ones and builds the
 * text shown when none of them is there.
 */
#include "common/PlatformRequest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempFolder.h"

namespace fotodesk {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

TEST(PlatformRequest, TheOptionComesBeforeTheVariable) {
    // A null variable stands for an unset one; like an empty one, it asks for nothing when no
    // -platform argument is given.
    EXPECT_EQ(RequestedPlatform({}, nullptr), std::nullopt);
    EXPECT_EQ(RequestedPlatform({}, ""), std::nullopt) << "an empty variable is Qt's default";
    EXPECT_EQ(RequestedPlatform({"-style", "fusion"}, nullptr), std::nullopt);

    // Without -platform the variable counts, and from quotes it as NAME=value so a refusal can say
    // where the name came from.
    auto fromVariable = RequestedPlatform({"-style", "fusion"}, "nosuch");
    ASSERT_TRUE(fromVariable);
    EXPECT_EQ(fromVariable->value, "nosuch");
    EXPECT_EQ(fromVariable->from, "QT_QPA_PLATFORM=nosuch");

    // The argument wins even when the variable is set, and its value is kept whole, options after
    // the colon included.
    auto fromOption = RequestedPlatform({"-platform", "offscreen:fontengine=freetype"}, "xcb");
    ASSERT_TRUE(fromOption);
    EXPECT_EQ(fromOption->value, "offscreen:fontengine=freetype");
    EXPECT_EQ(fromOption->from, "-platform offscreen:fontengine=freetype");
}

TEST(PlatformRequest, NamesAreTheAlternativesWithoutTheirOptions) {
    // Per this table, ';' separates alternatives and the text after a name's colon is dropped.
    // Names are lowercased and empty alternatives vanish, while ':x' still leaves x.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"xcb", {"xcb"}},
        {"OffScreen", {"offscreen"}},
        {"offscreen:fontengine=freetype", {"offscreen"}},
        {"wayland;xcb", {"wayland", "xcb"}},
        {"vnc:size=800x600:depth=32;offscreen", {"vnc", "offscreen"}},
        {";;xcb;", {"xcb"}},
        {":x", {"x"}},
        {"", {}},
        {";", {}},
        {":", {}},
    };
    for (const auto& [value, names] : cases) {
        EXPECT_EQ(PlatformNames(value), names) << value;
    }
}

TEST(PlatformRequest, PluginFoldersInQtsOrderOnce) {
    const PlatformPluginPlaces places{
        .qtPlugins = "/usr/lib/qt6/plugins",
        .executableFolder = "/opt/fotodesk",
        .pluginPathVariable = "/a::/b:/usr/lib/qt6/plugins",
        .platformPluginFolder = "/c/platforms",
    };
    // Trace: the Qt plugins folder comes first, then each variable entry with the empty one
    // skipped and the repeated Qt folder left out. The executable folder follows, and the platform
    // plugin folder comes last, taken as given without a platforms suffix.
    EXPECT_EQ(PlatformPluginFolders(places),
              (std::vector<std::filesystem::path>{"/usr/lib/qt6/plugins/platforms", "/a/platforms",
                                                  "/b/platforms", "/opt/fotodesk/platforms",
                                                  "/c/platforms"}));
    // Empty places add no folder; they do not yield a bare platforms path.
    EXPECT_EQ(PlatformPluginFolders({}), std::vector<std::filesystem::path>{});

    // -platformpluginpath, as Qt has it, takes the variable's place.
    EXPECT_EQ(PlatformPluginFolderOf({"-platformpluginpath", "/d"}, "/e"), "/d");
    // Without the option, the variable's value is the folder.
    EXPECT_EQ(PlatformPluginFolderOf({"-platform", "xcb"}, "/e"), "/e");
    // With neither an option nor a variable, the result is an empty path.
    EXPECT_EQ(PlatformPluginFolderOf({}, nullptr), "");
}

TEST(PlatformRequest, PluginFilesAndTheNamesTheyAreCalledBy) {
    // A name is the file name between the libq prefix and the .so suffix, lowercased. An empty
    // middle, a missing prefix, another suffix or a dll yields an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"libqxcb.so", "xcb"},
        {"libqoffscreen.so", "offscreen"},
        {"libqwayland-generic.so", "wayland-generic"},
        {"libqVNC.so", "vnc"},
        {"libq.so", ""},
        {"libxcb.so", ""},
        {"libqxcb.so.debug", ""},
        {"qxcb.dll", ""},
    };
    for (const auto& [file, name] : names) {
        EXPECT_EQ(PlatformNameOfFile(std::filesystem::path("/p") / file), name) << file;
    }

    // Only regular files with a plugin name are listed, sorted by name. README, the libqdir.so
    // folder and the libqpipe.so fifo are all left out.
    TempFolder folder;
    WriteBytes(folder / "libqxcb.so", "");
    WriteBytes(folder / "libqoffscreen.so", "");
    WriteBytes(folder / "README", "");
    std::filesystem::create_directory(folder / "libqdir.so");
    ASSERT_EQ(mkfifo((folder / "libqpipe.so").c_str(), 0600), 0);
    EXPECT_EQ(
        PlatformPluginFiles(folder.path()),
        (std::vector<std::filesystem::path>{folder / "libqoffscreen.so", folder / "libqxcb.so"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(PlatformPluginFiles(folder / "missing").empty());
}

TEST(PlatformRequest, ARequestNoPlatformAnswersIsRefusedWithThoseThereAre) {
    // XCB repeats xcb in another case; the messages below list each name once, lowercased and
    // sorted.
    const std::vector<std::string> available = {"xcb", "offscreen", "wayland", "XCB", "minimal"};
    struct Case {
        const char* value;
        const char* from;
        const char* refused;  // null: the start goes on
    };
    // A request passes when any of its names is available, ignoring case, so nosuch;wayland goes
    // on through wayland. A refusal names each missing name, quotes the from text and lists what
    // is available. A value with no names at all gets its own wording.
    const Case cases[] = {
        {"xcb", "-platform xcb", nullptr},
        {"OFFSCREEN:fontengine=freetype", "-platform OFFSCREEN:fontengine=freetype", nullptr},
        {"nosuch;wayland", "QT_QPA_PLATFORM=nosuch;wayland", nullptr},
        {"nosuch", "-platform nosuch",
         "找不到图形平台插件 nosuch（-platform nosuch），程序无法启动。可用的平台：minimal、"
         "offscreen、wayland、xcb。"},
        {"eglfs;linuxfb:fb=/dev/fb0", "QT_QPA_PLATFORM=eglfs;linuxfb:fb=/dev/fb0",
         "找不到图形平台插件 eglfs、linuxfb（QT_QPA_PLATFORM=eglfs;linuxfb:fb=/dev/fb0），程序"
         "无法启动。可用的平台：minimal、offscreen、wayland、xcb。"},
        {";", "-platform ;",
         "没有给出图形平台插件的名字（-platform ;），程序无法启动。可用的平台：minimal、"
         "offscreen、wayland、xcb。"},
    };
    for (const Case& c : cases) {
        const auto refused = RefusedPlatformMessage({c.value, c.from}, available);
        if (c.refused == nullptr) {
            EXPECT_EQ(refused, std::nullopt) << c.value;
        } else {
            EXPECT_EQ(refused, c.refused) << c.value;
        }
    }
    // With no platform found at all there is nothing to check against: Qt decides.
    EXPECT_EQ(RefusedPlatformMessage({"nosuch", "-platform nosuch"}, {}), std::nullopt);
}

}  // namespace
}  // namespace fotodesk
