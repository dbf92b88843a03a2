/*
 * Checks three things about settings and the data folder. The administrator's initial password
 * falls back to a default when the settings file is missing or damaged. Writing defaults keeps
 * existing values and otherwise writes the exact CRLF text. Finally, the data folder is chosen in
 * a fixed order of precedence.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FileBytes.h"
#include "TempFolder.h"
#include "common/AppSettings.h"
#include "common/DataFolder.h"

namespace fotodesk {
namespace {

TEST(AppSettings, AdminInitialPasswordFallsBackToTheDefault) {
    testing::TempFolder dir;
    AppSettings settings(dir / "fotodesk.ini");
    EXPECT_EQ(settings.adminInitialPassword(), "888");  // no file

    std::ofstream(dir / "fotodesk.ini", std::ios::binary) << "\xFF\x00garbage[[[\n=\n";
    EXPECT_EQ(settings.adminInitialPassword(), "888");  // damaged file

    std::ofstream(dir / "fotodesk.ini", std::ios::binary)
        << "[Setting]\r\nAdminInitialPassword=246\r\n";
    // The file was written after the settings object was made, yet this call sees the new value,
    // so the value is read on each call.
    EXPECT_EQ(settings.adminInitialPassword(), "246");
    EXPECT_TRUE(settings.writeMissingDefaults());
    EXPECT_EQ(settings.adminInitialPassword(), "246") << "an existing value is kept";
}

TEST(AppSettings, InitWritesTheDefault) {
    testing::TempFolder dir;
    AppSettings settings(dir / "fotodesk.ini");
    ASSERT_TRUE(settings.writeMissingDefaults());
    EXPECT_EQ(testing::ReadBytes(dir / "fotodesk.ini"),
              "[Setting]\r\nAdminInitialPassword=888\r\n");
}

TEST(DataFolder, ArgumentBeatsEnvironmentBeatsPortableFolderBeatsUserFolder) {
    testing::TempFolder portable;
    const std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", "/home/a/.data", 1);
    unsetenv(kDataDirEnvironmentVariable);
    // An installed program keeps its data in the user's data folder, not beside /usr/bin.
    EXPECT_EQ(ResolveDataFolder(std::nullopt, portable.path()), "/home/a/.data/fotodesk");
    testing::WriteBytes(portable / "mydb.mdb", "");
    // A mydb.mdb in the portable folder makes that folder win over the user's data folder.
    EXPECT_EQ(ResolveDataFolder(std::nullopt, portable.path()), portable.path());
    setenv(kDataDirEnvironmentVariable, "/srv/shop", 1);
    EXPECT_EQ(ResolveDataFolder(std::nullopt, portable.path()), "/srv/shop");
    EXPECT_EQ(ResolveDataFolder(std::string("/home/a/data"), portable.path()), "/home/a/data");
    // An empty variable counts as unset.
    setenv(kDataDirEnvironmentVariable, "", 1);
    EXPECT_EQ(ResolveDataFolder(std::nullopt, portable.path()), portable.path());
    unsetenv(kDataDirEnvironmentVariable);
    // A relative XDG_DATA_HOME is ignored in favour of HOME/.local/share.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(UserDataFolder(),
              std::filesystem::path(std::getenv("HOME")) / ".local/share/fotodesk");
    // Restores XDG_DATA_HOME, unsetting it when it was empty or absent before the test.
    xdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    EXPECT_EQ(DataFolder("/d").database(), "/d/mydb.mdb");
}

}  // namespace
}  // namespace fotodesk
