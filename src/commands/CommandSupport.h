#pragma once

// What the command program's commands share: the data folder of a line, and the texts of the
// server commands.

#include <string>

#include "common/CommandLine.h"
#include "common/DataFolder.h"
#include "data/DbError.h"

namespace fotodesk::commands {

// The data folder the line names (--data-dir, else FOTODESK_DATA_DIR, else beside the
// executable or the user's folder).
DataFolder DataFolderOf(const cli::CommandLine& line);

// Why a server command failed: the description, and the server library's own account, which
// an administrator needs (a refused password, an unknown database). Neither holds a password.
std::string Reason(const DbError& e);

// The server of the data folder's fotodesk.ini; empty (with a message) when it names none.
std::string ServerOf(const DataFolder& data, const char* command);

}  // namespace fotodesk::commands
