// fotodesk: the counter and cash desk of a photo studio or print shop.
//
// This small program runs the command-line commands, which need the core alone, and starts
// the desktop program (fotodesk-desktop beside it, which loads Qt) for everything else, so
// that `fotodesk measure` and `fotodesk scan` start in a few milliseconds. Each command is a
// file of its own in commands/, which registers its runner in the parser's command table.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "commands/CommandSupport.h"
#include "commands/InitCommand.h"
#include "common/CommandLine.h"
#include "common/DataFolder.h"

namespace {

constexpr const char* kDesktopProgram = "fotodesk-desktop";

// Replaces this process by the desktop program with the same arguments; returns only when
// it cannot be started.
int StartDesktop(char** argv) {
    const std::filesystem::path program = fotodesk::ExecutableFolder() / kDesktopProgram;
    ::execv(program.c_str(), argv);
    std::cerr << "fotodesk: cannot start " << program.string() << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A line that is wrong ends here, before any command runs or the window starts.
    const fotodesk::cli::CommandLine line = fotodesk::cli::Parse(argc, argv);
    if (auto exitCode = fotodesk::cli::AnswerErrorOrHelp(line)) {
        return *exitCode;
    }
    if (line.version) {
        std::cout << "fotodesk " << FOTODESK_VERSION << "\n";
        return 0;
    }
    if (const fotodesk::cli::CommandRunner run = fotodesk::cli::RunnerOf(line)) {
        return run(line);
    }
    // The first start of an installed program sets up the user's data folder as init does.
    if (line.command.empty()) {
        const fotodesk::DataFolder data = fotodesk::commands::DataFolderOf(line);
        std::error_code ec;
        if (data.folder() == fotodesk::UserDataFolder() &&
            !std::filesystem::exists(data.database(), ec) &&
            fotodesk::commands::InitDataFolder(data) != 0) {
            return 1;
        }
    }
    // The desktop start and the commands that need Qt (reprint).
    return StartDesktop(argv);
}
