// libFuzzer target for the translation of the program's SQL into PostgreSQL's: any statement
// text, quotes and comments left open included. It must not crash, read outside the text or
// hang (libFuzzer's -timeout catches a loop that does not end).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/PostgresDialect.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    for (fotodesk::LikeCase likeCase : {fotodesk::LikeCase::FoldAscii, fotodesk::LikeCase::Exact}) {
        // Any text translates to some text: only a crash, a read outside or a hang is a fault.
        const std::string translated = fotodesk::TranslateForPostgres(sql, likeCase);
        Check(translated.size() < sql.size() * 64 + 4096);
    }
    const std::string folded = fotodesk::FoldName(sql);
    Check(folded.size() == sql.size());
    Check(fotodesk::HasAsciiLetter(folded) == fotodesk::HasAsciiLetter(sql));
    return 0;
}
