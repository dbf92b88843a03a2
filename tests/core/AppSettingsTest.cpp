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

TEST(DataFolder, ArgumentBeatsEnvironmentBeatsExecutableFolder) {
    unsetenv(kDataDirEnvironmentVariable);
    EXPECT_EQ(ResolveDataFolder(std::nullopt, "/opt/fotodesk"), "/opt/fotodesk");
    setenv(kDataDirEnvironmentVariable, "/srv/shop", 1);
    EXPECT_EQ(ResolveDataFolder(std::nullopt, "/opt/fotodesk"), "/srv/shop");
    EXPECT_EQ(ResolveDataFolder(std::string("/home/a/data"), "/opt/fotodesk"), "/home/a/data");
    setenv(kDataDirEnvironmentVariable, "", 1);
    EXPECT_EQ(ResolveDataFolder(std::nullopt, "/opt/fotodesk"), "/opt/fotodesk");
    unsetenv(kDataDirEnvironmentVariable);
    EXPECT_EQ(DataFolder("/d").database(), "/d/mydb.mdb");
}

}  // namespace
}  // namespace fotodesk
