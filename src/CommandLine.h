/*
 * Turns the arguments of both programs into a CommandLine record and answers a wrong line or a
 * request for help with the usage text. Parse reads the arguments left to right: the first of
 * init, reprint, copy-to-server and import-legacy becomes the command, and the arguments after it
 * may be that command's own flags and operands. Parse stops at the first fault and leaves its text
 * in error. Callers pass the result to AnswerErrorOrHelp and go on only when it returns no exit
 * code.
 */
#pragma once

// The command line of fotodesk, shared by the command program and the desktop program it
// starts.

#include <iostream>
#include <optional>
#include <string>

namespace fotodesk::cli {

// AnswerErrorOrHelp prints this text both after an error and for --help.
inline constexpr const char* kUsage =
    "Usage: fotodesk [--data-dir DIR]            start the desktop program\n"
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
    "The data folder holds mydb.mdb, print.ini, Bak.ini, ScandRule.ini and fotodesk.ini.\n"
    "It is --data-dir DIR, else the environment variable FOTODESK_DATA_DIR, else the\n"
    "executable's folder when it holds mydb.mdb, else ~/.local/share/fotodesk.\n";

// A non-empty error means Parse stopped early, so the other fields hold only what came before the
// faulty argument.
struct CommandLine {
    std::string command;  // empty for the desktop program
    std::optional<std::string> dataDir;
    std::string orderNumber;  // reprint
    std::string pdfFile;      // reprint
    bool server = false;      // init --server
    std::string legacyFile;   // import-legacy
    bool dryRun = false;      // import-legacy
    bool replace = false;     // import-legacy
    bool help = false;
    bool version = false;
    std::string error;
};

// Example: "reprint --data-dir /d 42 --pdf r.pdf" gives command reprint, dataDir /d, orderNumber
// 42 and pdfFile r.pdf. --help, --version and --data-dir are taken before or after the command,
// and a later --data-dir replaces an earlier one.
inline CommandLine Parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--data-dir") {
            // A --data-dir that is the last argument has no folder to take, so parsing ends here
            // with an error.
            if (i + 1 >= argc) {
                line.error = "--data-dir needs a folder";
                return line;
            }
            line.dataDir = argv[++i];
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            line.dataDir = arg.substr(std::string("--data-dir=").size());
        } else if (line.command.empty() && (arg == "init" || arg == "reprint" ||
                                            arg == "copy-to-server" || arg == "import-legacy")) {
            line.command = arg;
        } else if (line.command == "init" && arg == "--server") {
            line.server = true;
        } else if (line.command == "import-legacy" && arg == "--dry-run") {
            line.dryRun = true;
        } else if (line.command == "import-legacy" && arg == "--replace") {
            line.replace = true;
        } else if (line.command == "import-legacy" && line.legacyFile.empty() &&
                   arg.rfind("-", 0) != 0) {
            line.legacyFile = arg;
        } else if (line.command == "reprint" && arg == "--pdf") {
            if (i + 1 >= argc) {
                line.error = "--pdf needs a file";
                return line;
            }
            line.pdfFile = argv[++i];
        } else if (line.command == "reprint" && line.orderNumber.empty() &&
                   arg.rfind("-", 0) != 0) {
            line.orderNumber = arg;
        } else if (line.command.empty()) {
            // Qt's own options (-platform NAME, -style NAME, ...) go to the desktop program.
            continue;
        } else {
            line.error = "unknown argument: " + arg;
            return line;
        }
    }
    return line;
}

// A command line that is wrong gets the usage on the error stream and exit code 2; a request
// for help gets the usage and 0. Any other line gets nothing: the program goes on.
inline std::optional<int> AnswerErrorOrHelp(const CommandLine& line) {
    // The error is checked first, so "reprint --help --pdf" exits with 2 and not 0.
    if (!line.error.empty()) {
        std::cerr << "fotodesk: " << line.error << "\n\n" << kUsage;
        return 2;
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }
    return std::nullopt;
}

}  // namespace fotodesk::cli
