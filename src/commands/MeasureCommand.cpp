// fotodesk measure PATH...: measured by the core's header readers, and the other formats with
// libvips, which this program loads only when a file needs it.

#include <iostream>

#include "VipsOnDemand.h"
#include "area/AreaCommands.h"
#include "common/CommandLine.h"

namespace fotodesk::commands {
namespace {

int Run(const cli::CommandLine& line) {
    return RunMeasureCommand(line, std::cout, std::cerr, MeasureWithVipsModule);
}

const cli::Registration kRegistration("measure", Run);

}  // namespace
}  // namespace fotodesk::commands
