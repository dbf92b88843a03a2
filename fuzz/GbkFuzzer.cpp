// libFuzzer target for the GBK conversions: names from old Windows disks and settings files
// in GBK reach them as any bytes. They must not crash, must give well-formed UTF-8 where they
// promise it, and GBK byte counts and cuts must agree with the conversion.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Gbk.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the byte limit of the cut; the rest is the text.
    const size_t limit = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string fromGbk = fotodesk::GbkToUtf8(bytes);
    Check(fotodesk::IsValidUtf8(fromGbk));

    const std::string readable = fotodesk::ReadableName(bytes);
    Check(fotodesk::IsValidUtf8(readable));
    if (fotodesk::IsValidUtf8(bytes)) {
        Check(readable == bytes);
    }

    // The same checks on well-formed UTF-8: the input itself when it is, else its GBK reading.
    const std::string utf8 = fotodesk::IsValidUtf8(bytes) ? std::string(bytes) : fromGbk;
    const std::string gbk = fotodesk::Utf8ToGbk(utf8);
    Check(fotodesk::GbkLength(utf8) == gbk.size());
    Check(fotodesk::GbkToUtf8(gbk) == utf8);

    const std::string cut = fotodesk::CutToGbkBytes(utf8, limit);
    Check(fotodesk::GbkLength(cut) <= limit);
    Check(std::string_view(utf8).starts_with(cut));
    Check(fotodesk::IsValidUtf8(cut));
    // The longest such prefix: the next character would not have fitted.
    if (cut.size() < utf8.size()) {
        size_t next = cut.size() + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        Check(fotodesk::GbkLength(std::string_view(utf8).substr(0, next)) > limit);
    }
    return 0;
}
