#pragma once

#include "common/DataFolder.h"

namespace fotodesk::commands {

// `fotodesk init`: creates the folder's database and the defaults of its fotodesk.ini, never
// over an existing database nor while a program works on the folder. Also the first start of
// an installed program, on the user's data folder. Returns the exit code.
int InitDataFolder(const DataFolder& data);

// `fotodesk init --server`: creates the shop's tables on the server fotodesk.ini names.
int InitServer(const DataFolder& data);

}  // namespace fotodesk::commands
