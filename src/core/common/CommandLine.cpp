#include "CommandLine.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "AmountInput.h"

namespace fotodesk::cli {

const char* const kUsage =
    "Usage: fotodesk [--data-dir DIR] [Qt options]\n"
    "                                            start the desktop program\n"
    "       fotodesk init [--data-dir DIR]       create the database of a new installation\n"
    "       fotodesk init --server [--data-dir DIR]\n"
    "                                            create the shop's tables on the server that\n"
    "                                            fotodesk.ini names ([Database] Server)\n"
    "       fotodesk copy-to-server [--data-dir DIR]\n"
    "                                            copy the folder's mydb.mdb to that server\n"
    "       fotodesk reprint ORDER_NUMBER --pdf FILE [--data-dir DIR]\n"
    "                                            write the receipt of a stored order to a PDF\n"
    "       fotodesk import-legacy OLD.mdb [--data-dir DIR] [--dry-run] [--replace]\n"
    "                                            import the Access database of an older\n"
    "                                            installation; --dry-run only reports\n"
    "       fotodesk measure PATH...             print the printed size of image files\n"
    "       fotodesk scan DIR [--subfolders] [--merge path|all] [--type TYPE] [--price PRICE]\n"
    "                         [--data-dir DIR]   bill a folder of photos as the scan dialog does\n"
    "       fotodesk --version                   print the version\n"
    "       fotodesk --help                      print this help\n"
    "\n"
    "Options may stand before or after the command; -- ends the options. A value follows its\n"
    "option as the next argument or after '=' (--data-dir=DIR); an option with a value is\n"
    "given once, and its value is not empty. PRICE is a price such as 35 or 12.50, from 0\n"
    "to 99999999.99 with at most two decimals. The desktop program also takes Qt's own\n"
    "options, such as -platform NAME (a platform plugin Qt has) and -style NAME.\n"
    "\n"
    "The data folder holds mydb.mdb, print.ini, Bak.ini, ScandRule.ini and fotodesk.ini.\n"
    "It is --data-dir DIR, else the environment variable FOTODESK_DATA_DIR, else the\n"
    "executable's folder when it holds mydb.mdb, else ~/.local/share/fotodesk.\n";

namespace {

// The commands, as bits of the set of commands an option belongs to.
enum Command : unsigned {
    kDesktop = 1u << 0,
    kInit = 1u << 1,
    kCopyToServer = 1u << 2,
    kReprint = 1u << 3,
    kImportLegacy = 1u << 4,
    kMeasure = 1u << 5,
    kScan = 1u << 6,
    kEvery = (1u << 7) - 1,
};

struct CommandSpec {
    std::string_view name;  // empty: the desktop program
    Command bit;
    size_t minOperands;
    size_t maxOperands;
    const char* operandName;     // what a missing operand is called
    const char* requiredOption;  // an option the command cannot do without, or null
    // What runs the command in this program, registered at start; null where another
    // program runs it.
    CommandRunner run;
};

constexpr size_t kMany = size_t(-1);

// The one table of the commands. Only the runners change, each once, while the program
// starts; constinit makes the table ready before any registration runs.
constinit std::array<CommandSpec, 7> kCommands = {{
    {"", kDesktop, 0, 0, "", nullptr, nullptr},
    {"init", kInit, 0, 0, "", nullptr, nullptr},
    {"copy-to-server", kCopyToServer, 0, 0, "", nullptr, nullptr},
    {"reprint", kReprint, 1, 1, "订单号", "--pdf", nullptr},
    {"import-legacy", kImportLegacy, 1, 1, "要导入的Access数据库文件", nullptr, nullptr},
    {"measure", kMeasure, 1, kMany, "要测量的图像文件", nullptr, nullptr},
    {"scan", kScan, 1, 1, "要扫描的文件夹", nullptr, nullptr},
}};

enum class Option {
    kHelp,
    kVersion,
    kDataDir,
    kServer,
    kPdf,
    kDryRun,
    kReplace,
    kSubfolders,
    kMerge,
    kType,
    kPrice,
    kQt,  // one of Qt's own options of the desktop start
};

struct OptionSpec {
    std::string_view name;
    Option option;
    // What the value is, for the message when it is missing; null for an option without a
    // value, empty for Qt's options.
    const char* valueName;
    unsigned commands;
};

constexpr std::array<OptionSpec, 12> kOptions = {{
    {"--help", Option::kHelp, nullptr, kEvery},
    {"-h", Option::kHelp, nullptr, kEvery},
    {"--version", Option::kVersion, nullptr, kEvery},
    {"--data-dir", Option::kDataDir, "文件夹", kEvery},
    {"--server", Option::kServer, nullptr, kInit},
    {"--pdf", Option::kPdf, "PDF文件", kReprint},
    {"--dry-run", Option::kDryRun, nullptr, kImportLegacy},
    {"--replace", Option::kReplace, nullptr, kImportLegacy},
    {"--subfolders", Option::kSubfolders, nullptr, kScan},
    {"--merge", Option::kMerge, "path 或 all", kScan},
    {"--type", Option::kType, "加工类型", kScan},
    {"--price", Option::kPrice, "每平方米单价", kScan},
}};

// The options QApplication takes from the command line (its own, the platform plugins' and
// those of the X11 platform), written with one dash as Qt documents them; Qt takes them with
// two dashes as well.
constexpr std::array<std::string_view, 17> kQtOptionsWithValue = {"-platform",
                                                                  "-platformpluginpath",
                                                                  "-platformtheme",
                                                                  "-plugin",
                                                                  "-qwindowgeometry",
                                                                  "-qwindowicon",
                                                                  "-qwindowtitle",
                                                                  "-style",
                                                                  "-stylesheet",
                                                                  "-session",
                                                                  "-display",
                                                                  "-geometry",
                                                                  "-title",
                                                                  "-icon",
                                                                  "-name",
                                                                  "-visual",
                                                                  "-ncols"};
constexpr std::array<std::string_view, 7> kQtFlags = {
    "-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-cmap", "-testability"};

CommandSpec* FindCommand(std::string_view name) {
    for (CommandSpec& spec : kCommands) {
        if (!spec.name.empty() && spec.name == name) {
            return &spec;
        }
    }
    return nullptr;
}

// The option a name stands for: ours, or Qt's (with its name in the one-dash form and
// whether it takes a value), or none.
struct FoundOption {
    OptionSpec spec;
    std::string qtName;
};

std::optional<FoundOption> FindOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.name == name) {
            return FoundOption{spec, {}};
        }
    }
    const std::string_view oneDash = name.substr(0, 2) == "--" ? name.substr(1) : name;
    for (std::string_view qt : kQtOptionsWithValue) {
        if (qt == oneDash) {
            return FoundOption{{name, Option::kQt, "", kDesktop}, std::string(qt)};
        }
    }
    for (std::string_view qt : kQtFlags) {
        if (qt == oneDash) {
            return FoundOption{{name, Option::kQt, nullptr, kDesktop}, std::string(qt)};
        }
    }
    return std::nullopt;
}

// Where an option may be used, for the message of an option given to another command.
std::string CommandsOf(unsigned commands) {
    std::string names;
    for (const CommandSpec& spec : kCommands) {
        if ((commands & spec.bit) == 0) {
            continue;
        }
        if (!names.empty()) {
            names += "、";
        }
        names += spec.name.empty() ? std::string("启动桌面程序") : "命令 " + std::string(spec.name);
    }
    return names;
}

struct GivenOption {
    FoundOption found;
    std::optional<std::string> value;
    // The option as the line wrote it. A Qt option's spec names the argument it was found
    // in, which does not outlive its turn of the loop; messages after the loop use this.
    std::string written;
};

// Qt's options that may be given more than once: each -plugin loads one more plugin.
bool RepeatableQtOption(const std::string& qtName) {
    return qtName == "-plugin";
}

// Whether two given options are the same option (-platform and --platform are).
bool SameOption(const FoundOption& a, const FoundOption& b) {
    return a.spec.option == b.spec.option && (a.spec.option != Option::kQt || a.qtName == b.qtName);
}

// An empty value that cannot mean anything: every value of ours, and the platform, with
// which Qt would not start at all.
bool MustNotBeEmpty(const FoundOption& option) {
    return option.spec.option != Option::kQt || option.qtName == "-platform";
}

void Apply(const GivenOption& given, CommandLine& line) {
    const std::string value = given.value.value_or("");
    switch (given.found.spec.option) {
        case Option::kHelp:
            line.help = true;
            break;
        case Option::kVersion:
            line.version = true;
            break;
        case Option::kDataDir:
            line.dataDir = value;
            break;
        case Option::kServer:
            line.server = true;
            break;
        case Option::kPdf:
            line.pdfFile = value;
            break;
        case Option::kDryRun:
            line.dryRun = true;
            break;
        case Option::kReplace:
            line.replace = true;
            break;
        case Option::kSubfolders:
            line.subfolders = true;
            break;
        case Option::kMerge:
            line.merge = value;
            break;
        case Option::kType:
            line.type = value;
            break;
        case Option::kPrice:
            line.price = value;
            break;
        case Option::kQt:
            line.qtArguments.push_back(given.found.qtName);
            if (given.value) {
                line.qtArguments.push_back(*given.value);
            }
            break;
    }
}

CommandLine Refuse(std::string error) {
    CommandLine line;
    line.error = std::move(error);
    return line;
}

}  // namespace

const std::string& CommandLine::operand() const {
    static const std::string kNone;
    return operands.empty() ? kNone : operands.front();
}

CommandLine Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    const CommandSpec* command = &kCommands[0];
    bool commandSeen = false;
    bool optionsEnded = false;
    std::vector<GivenOption> given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!commandSeen) {
                command = FindCommand(arg);
                if (command == nullptr) {
                    return Refuse("未知的命令 " + arg);
                }
                commandSeen = true;
                line.command = arg;
            } else {
                line.operands.push_back(arg);
            }
            continue;
        }
        // --name=value, or -name=value for Qt's options.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<FoundOption> found = FindOption(name);
        if (!found) {
            return Refuse("未知的选项 " + name);
        }
        GivenOption option{*found, std::nullopt, name};
        if (equals != std::string::npos) {
            if (found->spec.valueName == nullptr) {
                return Refuse("选项 " + name + " 不带值");
            }
            option.value = arg.substr(equals + 1);
        } else if (found->spec.valueName != nullptr) {
            // The next argument is the value, unless it is an option itself: then the value
            // was forgotten (a value that starts with "--" is written --name=VALUE).
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
                const std::string what = found->spec.valueName;
                return Refuse("选项 " + name + " 缺少值" +
                              (what.empty() ? "" : "（" + what + "）"));
            }
            option.value = arguments[++i];
        }
        if (option.value && option.value->empty() && MustNotBeEmpty(*found)) {
            const std::string what = found->spec.valueName;
            return Refuse("选项 " + name + " 的值不能为空" +
                          (what.empty() ? "" : "（" + what + "）"));
        }
        // A value is given once: of two, which one was meant is anyone's guess.
        if (found->spec.valueName != nullptr && !RepeatableQtOption(found->qtName)) {
            for (const GivenOption& earlier : given) {
                if (SameOption(earlier.found, *found)) {
                    return Refuse("选项 " + name + " 只能给一次");
                }
            }
        }
        given.push_back(std::move(option));
    }

    for (const GivenOption& option : given) {
        if ((option.found.spec.commands & command->bit) == 0) {
            return Refuse("选项 " + option.written + " 只能用于" +
                          CommandsOf(option.found.spec.commands));
        }
        Apply(option, line);
    }
    if (line.help || line.version) {
        return line;
    }
    const std::string what =
        command->name.empty() ? std::string("启动桌面程序") : "命令 " + std::string(command->name);
    if (line.operands.size() < command->minOperands) {
        return Refuse(what + " 缺少" + command->operandName);
    }
    if (line.operands.size() > command->maxOperands) {
        return Refuse(what + " 不需要参数 " + line.operands[command->maxOperands]);
    }
    if (command->requiredOption != nullptr) {
        bool present = false;
        for (const GivenOption& option : given) {
            present = present || option.written == command->requiredOption;
        }
        if (!present) {
            const std::optional<FoundOption> required = FindOption(command->requiredOption);
            return Refuse(what + " 需要选项 " + command->requiredOption + " " +
                          required->spec.valueName);
        }
    }
    if (line.merge && *line.merge != "path" && *line.merge != "all") {
        return Refuse("选项 --merge 的值只能是 path 或 all，不能是 " + *line.merge);
    }
    // A price follows the rule of every price the operator types: no sign, no exponent, no
    // hexadecimal, at most two decimals.
    if (line.price) {
        std::optional<std::string> price = CheckAmountInput(*line.price, AmountKind::Money);
        if (!price) {
            return Refuse("选项 --price 的值" + AmountRule(AmountKind::Money) + "，不能是 " +
                          *line.price);
        }
        line.price = std::move(*price);
    }
    return line;
}

CommandLine Parse(int argc, char** argv) {
    return Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

std::optional<int> AnswerErrorOrHelp(const CommandLine& line, std::ostream& out,
                                     std::ostream& err) {
    if (!line.error.empty()) {
        err << "fotodesk: " << line.error << "\n\n" << kUsage;
        return 2;
    }
    if (line.help) {
        out << kUsage;
        return 0;
    }
    return std::nullopt;
}

bool RegisterRunner(std::string_view command, CommandRunner run) {
    CommandSpec* spec = FindCommand(command);
    if (spec == nullptr || run == nullptr || spec->run != nullptr) {
        return false;
    }
    spec->run = run;
    return true;
}

CommandRunner RunnerOf(const CommandLine& line) {
    const CommandSpec* spec = FindCommand(line.command);
    return spec == nullptr ? nullptr : spec->run;
}

Registration::Registration(std::string_view command, CommandRunner run) {
    if (!RegisterRunner(command, run)) {
        std::cerr << "fotodesk: the command " << command << " cannot be registered\n";
        std::abort();
    }
}

}  // namespace fotodesk::cli
