/*
 * Tests the command-line parser and what the program answers from its result. Parse turns an
 * argument list into a CommandLine that holds either one error text, or a command with its
 * operands, option values and the options passed on to Qt. AnswerErrorOrHelp maps an error to exit
 * code 2, with the message and usage on the error stream. It maps help to exit code 0, with the
 * usage on the output stream. Otherwise it gives no exit code. The parameterised tables list every
 * refusal and its exact message. Further tests cover option order, price normalising, "--", Qt
 * pass-through, help and version, and the runner table that RegisterRunner and RunnerOf keep.
 */
#include "common/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using fotodesk::cli::AnswerErrorOrHelp;
using fotodesk::cli::CommandLine;
using fotodesk::cli::Parse;

// One refused argument list and the exact message expected for it.
struct BadLine {
    std::vector<std::string> arguments;
    std::string message;  // the one line the program says, after "fotodesk: "
};

class RefusedCommandLine : public ::testing::TestWithParam<BadLine> {};

// A refused line writes nothing to the output stream. The error stream gets "fotodesk: ", the
// message, a blank line and then the full usage, and the exit code is 2.
TEST_P(RefusedCommandLine, GetsOneLineAndTheUsageWithExitCodeTwo) {
    const CommandLine line = Parse(GetParam().arguments);
    EXPECT_EQ(line.error, GetParam().message);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(AnswerErrorOrHelp(line, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "fotodesk: " + GetParam().message + "\n\n" + fotodesk::cli::kUsage);
}

// The table covers unknown options, given both split and with '=', and missing values. It also
// covers an option taken as a value, as in "--data-dir --help", and a value given to a flag. The
// remaining groups are options used with the wrong command, wrong operand counts, an invalid
// --merge choice, empty values and repeated options. Qt's single-dash options count as well: they
// are refused once a command is given.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(
        BadLine{{"--data-dri", "/srv/shop"}, "未知的选项 --data-dri"},
        BadLine{{"--data-dri=/srv/shop"}, "未知的选项 --data-dri"},
        BadLine{{"scan", "photos", "--subfolder"}, "未知的选项 --subfolder"},
        BadLine{{"--subfolder", "scan", "photos"}, "未知的选项 --subfolder"},
        BadLine{{"init", "--bogus"}, "未知的选项 --bogus"}, BadLine{{"-x"}, "未知的选项 -x"},
        BadLine{{"--data-dir"}, "选项 --data-dir 缺少值（文件夹）"},
        BadLine{{"init", "--data-dir"}, "选项 --data-dir 缺少值（文件夹）"},
        BadLine{{"--data-dir", "--help"}, "选项 --data-dir 缺少值（文件夹）"},
        BadLine{{"reprint", "1", "--pdf"}, "选项 --pdf 缺少值（PDF文件）"},
        BadLine{{"scan", "photos", "--price"}, "选项 --price 缺少值（每平方米单价）"},
        BadLine{{"-platform"}, "选项 -platform 缺少值"},
        BadLine{{"--server=yes", "init"}, "选项 --server 不带值"},
        BadLine{{"scna", "photos"}, "未知的命令 scna"},
        BadLine{{"photo.jpg"}, "未知的命令 photo.jpg"},
        BadLine{{"--pdf", "a.pdf"}, "选项 --pdf 只能用于命令 reprint"},
        BadLine{{"init", "--dry-run"}, "选项 --dry-run 只能用于命令 import-legacy"},
        BadLine{{"scan", "photos", "-platform", "offscreen"},
                "选项 -platform 只能用于启动桌面程序"},
        BadLine{{"reprint", "--pdf", "a.pdf"}, "命令 reprint 缺少订单号"},
        BadLine{{"reprint", "1"}, "命令 reprint 需要选项 --pdf PDF文件"},
        BadLine{{"import-legacy", "--dry-run"}, "命令 import-legacy 缺少要导入的Access数据库文件"},
        BadLine{{"import-legacy", "a.mdb", "b.mdb"}, "命令 import-legacy 不需要参数 b.mdb"},
        BadLine{{"init", "now"}, "命令 init 不需要参数 now"},
        BadLine{{"measure"}, "命令 measure 缺少要测量的图像文件"},
        BadLine{{"scan"}, "命令 scan 缺少要扫描的文件夹"},
        BadLine{{"scan", "photos", "--merge", "some"},
                "选项 --merge 的值只能是 path 或 all，不能是 some"},
        // An empty value never silently means the default.
        BadLine{{"--data-dir="}, "选项 --data-dir 的值不能为空（文件夹）"},
        BadLine{{"--data-dir", ""}, "选项 --data-dir 的值不能为空（文件夹）"},
        BadLine{{"init", "--data-dir="}, "选项 --data-dir 的值不能为空（文件夹）"},
        BadLine{{"reprint", "1", "--pdf="}, "选项 --pdf 的值不能为空（PDF文件）"},
        BadLine{{"scan", "photos", "--type", ""}, "选项 --type 的值不能为空（加工类型）"},
        BadLine{{"scan", "photos", "--price="}, "选项 --price 的值不能为空（每平方米单价）"},
        BadLine{{"scan", "photos", "--merge="}, "选项 --merge 的值不能为空（path 或 all）"},
        BadLine{{"-platform", ""}, "选项 -platform 的值不能为空"},
        BadLine{{"--platform="}, "选项 --platform 的值不能为空"},
        // A value is given once, even the same value twice.
        BadLine{{"--data-dir", "a", "init", "--data-dir", "b"}, "选项 --data-dir 只能给一次"},
        BadLine{{"--data-dir=a", "--data-dir=a"}, "选项 --data-dir 只能给一次"},
        BadLine{{"reprint", "1", "--pdf", "a.pdf", "--pdf=b.pdf"}, "选项 --pdf 只能给一次"},
        BadLine{{"scan", "p", "--merge", "all", "--merge", "path"}, "选项 --merge 只能给一次"},
        BadLine{{"scan", "p", "--type", "相纸", "--type", "喷绘布"}, "选项 --type 只能给一次"},
        BadLine{{"scan", "p", "--price", "1", "--price", "1"}, "选项 --price 只能给一次"},
        BadLine{{"-platform", "xcb", "--platform", "offscreen"}, "选项 --platform 只能给一次"},
        BadLine{{"-style", "fusion", "-style=windows"}, "选项 -style 只能给一次"}));

// A price on the command line follows the rule of every typed price.
class RefusedPrice : public ::testing::TestWithParam<const char*> {};

// Each value breaks the rule shown in the message. The message quotes the typed text unchanged,
// the price stays unset and the exit code is 2.
TEST_P(RefusedPrice, IsNamedWithTheRule) {
    const CommandLine line = Parse({"scan", "photos", "--price", GetParam()});
    EXPECT_EQ(
        line.error,
        std::string("选项 --price 的值必须是0到99999999.99之间的数字，最多两位小数，不能是 ") +
            GetParam());
    EXPECT_FALSE(line.price.has_value());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(AnswerErrorOrHelp(line, out, err), 2);
    EXPECT_EQ(out.str(), "");
}

// These values cover hex, negative, exponent, words, infinity and NaN, three decimals, a unit
// suffix, a thousands separator, 100000000 (just above the maximum), a blank, a hex float, a lone
// point and a doubled sign.
INSTANTIATE_TEST_SUITE_P(Table, RefusedPrice,
                         ::testing::Values("0x10", "-5", "1e20", "1E2", "abc", "inf", "nan",
                                           "1.234", "35元", "1,000", "100000000", " ", "0x1p4", ".",
                                           "+-1"));

// Options placed before the command, after it, or mixed, and written split or with '=', all parse
// the same way.
TEST(CommandLine, OptionsBeforeAndAfterTheCommandReadTheSame) {
    const std::vector<std::vector<std::string>> lines = {
        {"--data-dir", "/srv/shop", "scan", "photos", "--subfolders", "--merge", "all"},
        {"scan", "photos", "--subfolders", "--merge", "all", "--data-dir", "/srv/shop"},
        {"--merge=all", "--subfolders", "scan", "--data-dir=/srv/shop", "photos"},
    };
    for (const auto& arguments : lines) {
        const CommandLine line = Parse(arguments);
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.command, "scan");
        EXPECT_EQ(line.operands, std::vector<std::string>{"photos"});
        EXPECT_EQ(line.dataDir, "/srv/shop");
        EXPECT_TRUE(line.subfolders);
        EXPECT_EQ(line.merge, "all");
    }
}

// operand() gives the command's single operand; the data folder stays unset when it is not given.
TEST(CommandLine, ReadsEveryCommandsOwnOptions) {
    CommandLine reprint = Parse({"reprint", "20261212093000", "--pdf", "r.pdf"});
    EXPECT_EQ(reprint.error, "");
    EXPECT_EQ(reprint.operand(), "20261212093000");
    EXPECT_EQ(reprint.pdfFile, "r.pdf");
    EXPECT_FALSE(reprint.dataDir.has_value());

    CommandLine import = Parse({"import-legacy", "--replace", "old.mdb", "--dry-run"});
    EXPECT_EQ(import.error, "");
    EXPECT_EQ(import.operand(), "old.mdb");
    EXPECT_TRUE(import.dryRun);
    EXPECT_TRUE(import.replace);

    CommandLine init = Parse({"--server", "init"});
    EXPECT_EQ(init.error, "");
    EXPECT_TRUE(init.server);

    // A price is taken in the form every typed price is stored in.
    CommandLine scan = Parse({"scan", "photos", "--type", "喷绘布", "--price", "12.50"});
    EXPECT_EQ(scan.error, "");
    EXPECT_EQ(scan.type, "喷绘布");
    EXPECT_EQ(scan.price, "12.50");
    // A typed price is normalised before it is stored. Full-width digits and point become
    // half-width, so "３５．５" becomes "35.5". Surrounding spaces are trimmed, and the maximum
    // 99999999.99 is accepted as it stands.
    for (const auto& [typed, stored] :
         std::vector<std::pair<std::string, std::string>>{{"35", "35"},
                                                          {"0", "0"},
                                                          {"３５．５", "35.5"},
                                                          {" 8 ", "8"},
                                                          {"99999999.99", "99999999.99"}}) {
        const CommandLine priced = Parse({"scan", "photos", "--price=" + typed});
        EXPECT_EQ(priced.error, "") << typed;
        EXPECT_EQ(priced.price, stored) << typed;
    }

    // After "--" a path that starts with a dash is a path; "-" alone is one too.
    CommandLine measure = Parse({"measure", "a.jpg", "--", "-b.jpg", "--data-dir"});
    EXPECT_EQ(measure.error, "");
    EXPECT_EQ(measure.operands, (std::vector<std::string>{"a.jpg", "-b.jpg", "--data-dir"}));
    EXPECT_EQ(Parse({"measure", "-"}).operands, std::vector<std::string>{"-"});

    // Flags may be repeated, and so may Qt's -plugin, which loads one plugin each time.
    EXPECT_EQ(Parse({"scan", "p", "--subfolders", "--subfolders"}).error, "");
    // Repeated -plugin options are kept in qtArguments in their given order rather than being
    // refused as repeats.
    EXPECT_EQ(Parse({"-plugin", "evdevmouse", "-plugin", "evdevkeyboard"}).qtArguments,
              (std::vector<std::string>{"-plugin", "evdevmouse", "-plugin", "evdevkeyboard"}));
}

TEST(CommandLine, TheDesktopStartHandsQtItsOwnOptions) {
    // With no command, Qt's options are collected in order. "-style=fusion" is split into two
    // arguments, "--qwindowtitle" is passed on with a single dash, and --data-dir stays with the
    // program's own options.
    const CommandLine line = Parse({"-platform", "offscreen", "--data-dir", "/srv/shop",
                                    "-style=fusion", "-reverse", "--qwindowtitle", "收银台"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.command, "");
    EXPECT_EQ(line.dataDir, "/srv/shop");
    EXPECT_EQ(line.qtArguments,
              (std::vector<std::string>{"-platform", "offscreen", "-style", "fusion", "-reverse",
                                        "-qwindowtitle", "收银台"}));
    // An empty argument list is the plain desktop start: no error and nothing to hand to Qt.
    EXPECT_TRUE(Parse({}).qtArguments.empty());
    EXPECT_EQ(Parse({}).error, "");
}

// Help wins wherever it appears, even when the rest is incomplete, as with "reprint --help", which
// has no order number and no --pdf. It returns 0 with the usage on the output stream.
TEST(CommandLine, HelpAndVersionAnswerBeforeTheCommandIsComplete) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"reprint", "--help"}, {"scan", "-h"}, {"--help", "measure"}}) {
        const CommandLine line = Parse(arguments);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AnswerErrorOrHelp(line, out, err), 0) << arguments.front();
        EXPECT_EQ(out.str(), fotodesk::cli::kUsage);
        EXPECT_EQ(err.str(), "");
    }
    // --version is only recorded. The one-argument AnswerErrorOrHelp gives no exit code for it,
    // nor for a valid command.
    EXPECT_TRUE(Parse({"init", "--version"}).version);
    EXPECT_EQ(AnswerErrorOrHelp(Parse({"--version"})), std::nullopt);
    EXPECT_EQ(AnswerErrorOrHelp(Parse({"init", "--data-dir", "x"})), std::nullopt);
}

// The command program's commands register their runners in the parser's table, each once; a
// name the table does not have is refused, and the desktop start never has a runner. (The
// tests' process registers one runner of its own and keeps it.)
TEST(CommandLine, RunnersAreRegisteredOnceInTheCommandTable) {
    using fotodesk::cli::CommandRunner;
    using fotodesk::cli::RegisterRunner;
    using fotodesk::cli::RunnerOf;
    // The two runners return 7 and 8, so the test can tell which one is registered.
    const CommandRunner measure = [](const CommandLine&) { return 7; };
    const CommandRunner other = [](const CommandLine&) { return 8; };
    const CommandLine line = Parse({"measure", "a.jpg"});
    ASSERT_EQ(line.error, "");
    // Before registering, measure has no runner. A misspelled name, an empty name and a null
    // runner are all refused and leave it unregistered.
    EXPECT_EQ(RunnerOf(line), nullptr);
    EXPECT_FALSE(RegisterRunner("measur", measure));
    EXPECT_FALSE(RegisterRunner("", measure));
    EXPECT_FALSE(RegisterRunner("measure", nullptr));
    EXPECT_EQ(RunnerOf(line), nullptr);

    // The first registration succeeds. A second one under the same name returns false and keeps
    // the first runner.
    EXPECT_TRUE(RegisterRunner("measure", measure));
    ASSERT_EQ(RunnerOf(line), measure);
    EXPECT_EQ(RunnerOf(line)(line), 7);
    EXPECT_FALSE(RegisterRunner("measure", other));
    EXPECT_EQ(RunnerOf(line), measure);
    // Registering measure gives no runner to other commands, and the desktop start (no command)
    // never has one.
    EXPECT_EQ(RunnerOf(Parse({"scan", "photos"})), nullptr);
    EXPECT_EQ(RunnerOf(Parse({})), nullptr);
}

}  // namespace
