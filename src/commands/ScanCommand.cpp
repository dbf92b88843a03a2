// fotodesk scan DIR [--subfolders] [--merge path|all] [--type TYPE] [--price PRICE]
// [--data-dir DIR]: measured as measure measures, with libvips loaded only when a file needs it.

#include <iostream>

#include "VipsOnDemand.h"
#include "area/AreaCommands.h"
#include "common/CommandLine.h"

namespace fotodesk::commands {
namespace {

int Run(const cli::CommandLine& line) {
    return RunScanCommand(line, std::cout, std::cerr, MeasureWithVipsModule);
}

const cli::Registration kRegistration("scan", Run);

}  // namespace
}  // namespace fotodesk::commands
