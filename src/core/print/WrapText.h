#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fotodesk {

// Splits a text into lines that are each at most maxWidth wide as `width` measures them. A
// line breaks after the last blank that fits, else between two characters; the blanks stay at
// the end of their line, so the lines joined give back the text exactly. A character wider
// than maxWidth on its own still gets a line of its own. An empty text is one empty line.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width);

}  // namespace fotodesk
