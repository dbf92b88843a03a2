#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "LegacyTableSource.h"

namespace fotodesk {

// The form in which the reader process hands an Access file's tables to the program: a
// line-based stream whose texts are length-prefixed, so any byte survives, and which ends
// with a closing line, so a stream cut short is told from a complete one.

// Whether two table names are the same to Access (ASCII letters without case).
bool SameTableName(std::string_view a, std::string_view b);

// Writes the source's table list, then the rows of every table whose name is one of
// wanted (without case). Throws what the source throws.
void WriteLegacyStream(const LegacyTableSource& source, const std::vector<std::string>& wanted,
                       std::ostream& out);

// Reads a complete stream; nothing when it is malformed or cut short.
std::optional<MemoryTableSource> ParseLegacyStream(std::string_view stream);

}  // namespace fotodesk
