#include "WrapText.h"

namespace fotodesk {
namespace {

// The byte position after the UTF-8 character that starts at pos.
size_t NextCharacter(std::string_view text, size_t pos) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) {
        ++pos;
    }
    return pos;
}

// The byte length of the longest prefix, whole characters, that fits; at least one character.
size_t FittingPrefix(std::string_view text, int maxWidth,
                     const std::function<int(std::string_view)>& width) {
    size_t fits = NextCharacter(text, 0);
    while (fits < text.size()) {
        const size_t next = NextCharacter(text, fits);
        if (width(text.substr(0, next)) > maxWidth) {
            break;
        }
        fits = next;
    }
    return fits;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width) {
    std::vector<std::string> lines;
    while (!text.empty() && width(text) > maxWidth) {
        size_t cut = FittingPrefix(text, maxWidth, width);
        // Prefer to break after the last blank of the line that follows some printed text.
        const size_t blank = text.substr(0, cut).find_last_of(' ');
        if (blank != std::string_view::npos) {
            const size_t printed = text.substr(0, blank).find_last_not_of(' ');
            if (printed != std::string_view::npos) {
                cut = blank + 1;
            }
        }
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    if (!text.empty() || lines.empty()) {
        lines.emplace_back(text);
    }
    return lines;
}

}  // namespace fotodesk
