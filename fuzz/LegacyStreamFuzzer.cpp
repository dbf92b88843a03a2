// libFuzzer target for the reading of the stream the Access reader process sends back: any
// bytes, as a damaged file or a reader that misbehaves could send them. The reading must not
// crash or read outside the stream, and what it accepts must write back to a stream that
// reads the same again.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/LegacyStream.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The stream of every table the source lists, as the reader process writes it.
std::string Written(const fotodesk::LegacyTableSource& source) {
    std::vector<std::string> wanted;
    for (const fotodesk::LegacyTableInfo& info : source.tables()) {
        wanted.push_back(info.name);
    }
    std::ostringstream out;
    fotodesk::WriteLegacyStream(source, wanted, out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    const auto source = fotodesk::ParseLegacyStream(stream);
    if (!source) {
        return 0;
    }
    for (const fotodesk::LegacyTableInfo& info : source->tables()) {
        Check(info.rows >= 0);
        if (const auto table = source->table(info.name)) {
            for (const auto& row : table->rows) {
                Check(row.size() == table->columns.size());
            }
        }
    }
    // What was read writes back to a stream that reads to the same tables and rows.
    const std::string once = Written(*source);
    const auto again = fotodesk::ParseLegacyStream(once);
    Check(again.has_value());
    Check(Written(*again) == once);
    return 0;
}
