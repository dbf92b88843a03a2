/*
 * Converts text between UTF-8 and GBK bytes through iconv, with GB18030 standing in as the GBK
 * codec. It also checks and repairs UTF-8, turns file names into readable UTF-8, and measures or
 * cuts text by its GBK byte length. Convert does the work of both conversion directions.
 * ValidSequenceAt decides where well-formed UTF-8 is for IsValidUtf8, ToValidUtf8 and
 * ReadableName. CutToGbkBytes converts one character at a time so that it never splits one.
 */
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
    // iconv_open returns (iconv_t)-1 when this iconv has no converter for the pair; that is a
    // setup failure, not bad input, so it throws.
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
        // iconv moves inPtr and outPtr forward even when it fails, so the bytes it did write are
        // kept before the error is looked at.
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc == static_cast<size_t>(-1)) {
            // E2BIG only means the 1024-byte buffer filled up; the input pointer has already
            // moved, so the loop goes on with an empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (truncated at the end): replace one byte and go on.
            out.append(replacement);
            ++inPtr;
            --inLeft;
            // Resets the converter's shift state after the skipped byte, so the next sequence is
            // read from a clean start.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // With no input, iconv writes any closing shift sequence into the buffer; whatever it writes
    // is appended too.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

// The length of the well-formed UTF-8 sequence at the start of the bytes, 0 when there is
// none there.
size_t ValidSequenceAt(std::string_view bytes) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    // Allowed range of the second byte. For example, E0 needs A0..BF, so the overlong E0 80 80 is
    // refused; ED stops at 9F, which keeps out D800..DFFF; F4 stops at 8F, so nothing above
    // U+10FFFF passes.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut short at the end of the bytes fails here, before any byte past the end is
    // read; callers always pass at least one byte.
    if (bytes.size() < length || b(1) < low || b(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// GBK bytes to UTF-8 when every byte is part of a GBK character; nothing otherwise.
bool StrictGbkToUtf8(std::string_view gbk, std::string& out) {
    // Uses the plain GBK codec, not kGbkCodec, so the bytes must read as GBK itself.
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    out.clear();
    char* inPtr = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    char buffer[1024];
    bool ok = true;
    while (ok && inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        // Only E2BIG lets the loop go on; the first invalid or truncated sequence ends it with
        // false.
        ok = rc != static_cast<size_t>(-1) || errno == E2BIG;
    }
    iconv_close(cd);
    return ok;
}

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t Utf8SequenceLength(unsigned char lead) {
    // Only the lead byte is looked at; nothing is checked. A continuation byte 0x80..0xBF counts
    // as a 1-byte sequence.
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

bool IsValidUtf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = ValidSequenceAt(bytes.substr(pos));
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = ValidSequenceAt(bytes.substr(pos));
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++pos;
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return text;
}

std::string ReadableName(std::string_view bytes) {
    // Checked first, so a plain ASCII name, which is also valid GBK, is kept exactly as it is.
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    if (StrictGbkToUtf8(bytes, text) && IsValidUtf8(text)) {
        return text;
    }
    text.clear();
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = ValidSequenceAt(bytes.substr(pos));
        if (length == 0) {
            static const char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(bytes[pos]);
            text += "\\x";
            text += kHex[byte >> 4];
            // Each refused byte becomes four characters; for example, byte 0xA3 becomes "\xA3".
            text += kHex[byte & 15];
            ++pos;
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return text;
}

size_t GbkLength(std::string_view utf8) {
    return Utf8ToGbk(utf8).size();
}

std::string CutToGbkBytes(std::string_view utf8, size_t maxBytes) {
    size_t used = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t len = Utf8SequenceLength(static_cast<unsigned char>(utf8[pos]));
        // If a lead byte claims more bytes than remain, the length is clamped so substr stays
        // inside the text; Utf8ToGbk then writes '?' for those bytes.
        if (pos + len > utf8.size()) {
            len = utf8.size() - pos;
        }
        size_t bytes = Utf8ToGbk(utf8.substr(pos, len)).size();
        // Adds up each character's GBK size and stops before the first one that would go past the
        // limit. Example: "a中b" with maxBytes 3 takes 'a' (1) and '中' (2); 'b' would make 4, so
        // "a中" is returned.
        if (used + bytes > maxBytes) {
            break;
        }
        used += bytes;
        pos += len;
    }
    return std::string(utf8.substr(0, pos));
}

}  // namespace fotodesk
