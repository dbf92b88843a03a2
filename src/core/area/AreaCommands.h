#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "MeasureImage.h"

namespace fotodesk {

namespace cli {
struct CommandLine;
}

// `fotodesk measure PATH...` (every argument is a path): one tab-separated line per file: path,
// pixel width, pixel height, x and y resolution, unit, length cm, width cm, area m², ok. Returns 0
// when every file measured, 1 when one did not (a file that is missing or unreadable is also named
// on `err`), 2 for a usage error. `imageLibrary` reads the files the direct header readers leave
// to libvips, as the program that runs the command has it; without one they fail.
int RunMeasureCommand(const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err = std::cerr, const ImageMeasurer& imageLibrary = {});
int RunMeasureCommand(const cli::CommandLine& line, std::ostream& out, std::ostream& err,
                      const ImageMeasurer& imageLibrary);

// `fotodesk scan DIR [--subfolders] [--merge path|all] [--type TYPE] [--price PRICE]
// [--data-dir DIR]`: scans as the scan dialog does, with the rules and the template
// prices of the data folder, and prints its rows and totals. Returns 0; 1 when the folder
// is missing or cannot be read or the database cannot be read; 2 for a usage error (a
// price that is not a typed price, a processing type the price list does not have). Files are
// measured as RunMeasureCommand measures them.
int RunScanCommand(const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err = std::cerr, const ImageMeasurer& imageLibrary = {});
// The same for a command line the parser has read (`line.command` is scan; a line refused by
// the parser never gets here).
int RunScanCommand(const cli::CommandLine& line, std::ostream& out, std::ostream& err,
                   const ImageMeasurer& imageLibrary);

}  // namespace fotodesk
