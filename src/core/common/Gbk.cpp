#include "Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace fotodesk {
namespace {

constexpr const char* kGbkCodec = "GB18030";

// Converts with iconv; on an invalid sequence emits the replacement and skips one byte.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    std::string out;
    out.reserve(in.size() * 2);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (truncated at the end): replace one byte and go on.
            out.append(replacement);
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert(kGbkCodec, "UTF-8", utf8, "?");
}

std::string GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", kGbkCodec, gbk, "\xEF\xBF\xBD");
}

size_t GbkLength(std::string_view utf8) {
    return Utf8ToGbk(utf8).size();
}

std::string CutToGbkBytes(std::string_view utf8, size_t maxBytes) {
    size_t used = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t len = Utf8SequenceLength(static_cast<unsigned char>(utf8[pos]));
        if (pos + len > utf8.size()) {
            len = utf8.size() - pos;
        }
        size_t bytes = Utf8ToGbk(utf8.substr(pos, len)).size();
        if (used + bytes > maxBytes) {
            break;
        }
        used += bytes;
        pos += len;
    }
    return std::string(utf8.substr(0, pos));
}

}  // namespace fotodesk
