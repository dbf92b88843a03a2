/*
 * Checks how typed folder text is resolved against a home folder, how the start folder is chosen,
 * and how the last folder is stored. TypedFolder::Resolve is called with raw text and the
 * temporary home; each result is judged by its outcome, path and message.
 * PhotoSettings::StartFolder is tried in a fixed order of steps, each removing the choice before
 * it. A PhotoSettings object is built over an ini file, and the stored values are read back
 * through both the object and ProfileFile.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "common/Gbk.h"
#include "common/ProfileFile.h"
#include "photo/PhotoSettings.h"
#include "photo/TypedFolder.h"

namespace fotodesk {
namespace {

using testing::TempFolder;

class TypedFolderTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary home holding a shoot folder whose name has Chinese text and
    // a space, beside a plain file for the not-a-folder cases.
    void SetUp() override {
        std::filesystem::create_directories(home / "Pictures" / "王五 婚纱");
        std::ofstream(home / "Pictures" / "a.jpg") << "x";
    }
    TempFolder home;
};

TEST_F(TypedFolderTest, TypedAndPastedFormsOpenTheFolder) {
    const std::filesystem::path shoot = home / "Pictures" / "王五 婚纱";
    const std::string absolute = shoot.string();
    // Every form here must name the same folder: trailing slash, surrounding blanks and newline,
    // either kind of quote, a tilde, a path relative to home, dot segments, and file URLs with or
    // without a host.
    const std::string typed[] = {
        absolute,
        absolute + "/",
        "  " + absolute + " \n",
        "\"" + absolute + "\"",
        "'" + absolute + "'",
        "~/Pictures/王五 婚纱",
        "Pictures/王五 婚纱",
        "Pictures/./x/../王五 婚纱",
        // As a file manager copies it: percent escapes of the UTF-8 bytes and the space.
        "file://" + (home.path() / "Pictures").string() +
            "/%E7%8E%8B%E4%BA%94%20%E5%A9%9A%E7%BA%B1",
        "file://localhost" + absolute,
    };
    for (const std::string& text : typed) {
        SCOPED_TRACE(text);
        // Relative and tilde forms are resolved against the home passed here, not against the
        // process's working folder.
        const TypedFolder folder = TypedFolder::Resolve(text, home.path());
        EXPECT_EQ(folder.outcome(), TypedFolder::Outcome::Folder);
        // The path must match the shoot path exactly, so trailing slashes and dot segments are
        // removed rather than kept.
        EXPECT_EQ(folder.path(), shoot);
        EXPECT_EQ(folder.message(), "");
    }
    // A bare tilde gives home itself, and the root keeps its single slash instead of being trimmed
    // to nothing.
    EXPECT_EQ(TypedFolder::Resolve("~", home.path()).path(), home.path());
    EXPECT_EQ(TypedFolder::Resolve("/", home.path()).path(), "/");
}

TEST_F(TypedFolderTest, NoFolderIsToldInWordsAndEmptySaysNothing) {
    struct Case {
        std::string text;
        TypedFolder::Outcome outcome;
        std::string message;
    };
    const std::string missing = (home / "Pictures" / "没有").string();
    const std::string file = (home / "Pictures" / "a.jpg").string();
    // A quoted empty string counts as empty, so the quotes are stripped before the emptiness
    // check. A path that runs through a file is reported as missing, not as not-a-folder, and the
    // tilde case's message shows the expanded path.
    const Case cases[] = {
        {"", TypedFolder::Outcome::Empty, ""},
        {"   ", TypedFolder::Outcome::Empty, ""},
        {"\"\"", TypedFolder::Outcome::Empty, ""},
        {missing, TypedFolder::Outcome::Missing, "文件夹“" + missing + "”不存在，请检查路径。"},
        {"~/Pictures/没有", TypedFolder::Outcome::Missing,
         "文件夹“" + missing + "”不存在，请检查路径。"},
        {file, TypedFolder::Outcome::NotAFolder, "“" + file + "”不是文件夹，请输入文件夹的路径。"},
        {file + "/x", TypedFolder::Outcome::Missing, "文件夹“" + file + "/x”不存在，请检查路径。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedFolder folder = TypedFolder::Resolve(c.text, home.path());
        EXPECT_EQ(folder.outcome(), c.outcome);
        EXPECT_EQ(folder.message(), c.message);
    }
}

TEST(PhotoStartFolderTest, LastFolderElsePicturesElseHome) {
    TempFolder home;
    const std::filesystem::path pictures = home / "Pictures";
    const std::filesystem::path last = home / "客户" / "王五";
    std::filesystem::create_directories(last);
    std::ofstream(home / "file.jpg") << "x";

    // Each step removes the choice before it.
    EXPECT_EQ(PhotoSettings::StartFolder(last, pictures, home.path()), last);
    // With no last folder and no Pictures folder yet, the choice falls through to home.
    EXPECT_EQ(PhotoSettings::StartFolder("", pictures, home.path()), home.path());
    std::filesystem::create_directories(pictures);
    EXPECT_EQ(PhotoSettings::StartFolder("", pictures, home.path()), pictures);
    // A last folder that is gone or is a file is passed over like an empty one.
    EXPECT_EQ(PhotoSettings::StartFolder(home / "gone", pictures, home.path()), pictures);
    EXPECT_EQ(PhotoSettings::StartFolder(home / "file.jpg", pictures, home.path()), pictures);
    // A relative last folder is not used, and an empty Pictures path is skipped.
    EXPECT_EQ(PhotoSettings::StartFolder("relative/path", "", home.path()), home.path());
    std::filesystem::remove_all(last);
    EXPECT_EQ(PhotoSettings::StartFolder(last, "", home.path()), home.path());
}

TEST(PhotoStartFolderTest, TheLastFolderIsKeptBesideTheOtherSettings) {
    TempFolder folder;
    PhotoSettings settings(folder / "Bak.ini");
    EXPECT_EQ(settings.lastFolder(), std::filesystem::path());
    // The copy setting is written first, so the test can show that storing the last folder leaves
    // it in place.
    ASSERT_TRUE(settings.setCopyAfterSelect(true));

    // Longer than the settings reader's usual 260 bytes, with Chinese and blanks.
    std::filesystem::path deep = folder.path();
    // Thirty levels of "客户 照片 第N批" push the path well past the length the assertion below
    // requires.
    for (int i = 0; i < 30; ++i) {
        deep /= "客户 照片 第" + std::to_string(i) + "批";
    }
    ASSERT_GT(GbkLength(deep.string()), 400u);
    // A long path must round-trip whole; a reader cut at a fixed buffer would return a shortened
    // path.
    EXPECT_TRUE(settings.setLastFolder(deep));
    EXPECT_EQ(settings.lastFolder(), deep);
    EXPECT_TRUE(settings.copyAfterSelect());

    // A GBK name from an old disk cannot be written as text; the folder kept stays.
    EXPECT_FALSE(settings.setLastFolder(folder / "\xCD\xF5\xCE\xE5"));
    // The failed write returns false and neither the stored folder nor the copy flag in the ini
    // file changes.
    EXPECT_EQ(settings.lastFolder(), deep);
    EXPECT_EQ(ProfileFile(folder / "Bak.ini").readInt("Setting", "CopyFileAfterSlectPic", 0), 1);
}

}  // namespace
}  // namespace fotodesk
