#pragma once

// The command line of fotodesk: one parser for the desktop start and every command, used by
// the command program and by the desktop program it starts. Qt-free, so that the commands
// start without loading Qt.

#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fotodesk::cli {

extern const char* const kUsage;

struct CommandLine {
    // Empty for the desktop program, else one of init, copy-to-server, reprint,
    // import-legacy, measure, scan.
    std::string command;
    // The command's own arguments: the order number of reprint, the Access file of
    // import-legacy, the files of measure, the folder of scan.
    std::vector<std::string> operands;
    std::optional<std::string> dataDir;
    std::string pdfFile;               // reprint --pdf
    bool server = false;               // init --server
    bool dryRun = false;               // import-legacy --dry-run
    bool replace = false;              // import-legacy --replace
    bool subfolders = false;           // scan --subfolders
    std::optional<std::string> merge;  // scan --merge: path or all
    std::optional<std::string> type;   // scan --type
    std::optional<std::string> price;  // scan --price, checked as a typed price
    // Qt's own options of the desktop start (-platform NAME, -style NAME, ...), each option
    // followed by its value, in the form QApplication takes them.
    std::vector<std::string> qtArguments;
    bool help = false;
    bool version = false;
    // Why the line is refused, one line in the program's words; empty when it is not.
    std::string error;

    // The first operand, or empty.
    const std::string& operand() const;
};

// Parses the arguments after the program's name. Options may stand before or after the
// command; "--" ends the options. Unknown options, options of another command, missing or
// empty values, an option with a value given twice, a price that breaks the rule of typed
// prices (CheckAmountInput), unknown commands and missing or extra operands set `error`.
CommandLine Parse(const std::vector<std::string>& arguments);
CommandLine Parse(int argc, char** argv);

// A line that is wrong gets its message and the usage on `err` and exit code 2; a request
// for help gets the usage on `out` and 0. Any other line gets nothing: the program goes on.
std::optional<int> AnswerErrorOrHelp(const CommandLine& line, std::ostream& out = std::cout,
                                     std::ostream& err = std::cerr);

// Runs the command of a line the parser accepted; returns the program's exit code.
using CommandRunner = int (*)(const CommandLine& line);

// Gives a command of the parser's table its runner in this program. The command program's
// commands each register theirs in a file of their own (see Registration); the desktop start
// and the commands without a runner there are the desktop program's. False for a name the
// table does not have, a null runner and a command that has its runner already.
bool RegisterRunner(std::string_view command, CommandRunner run);

// The runner the line's command has in this program, or null.
CommandRunner RunnerOf(const CommandLine& line);

// Registers a command's runner while the program starts, as a constant of the command's
// file. A registration that fails ends the program with a message before anything runs: a
// command name written wrong must not quietly start the desktop program instead.
struct Registration {
    Registration(std::string_view command, CommandRunner run);
};

}  // namespace fotodesk::cli
