#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fotodesk {

// Splits a text into lines that are each at most maxWidth wide as `width` measures them. A
// line breaks after the last blank that fits, else between two characters, but never inside a
// number (NumbersIn): an amount is read whole or misread. The blanks stay at the end of their
// line, so the lines joined give back the text exactly. A character, or a number, wider than
// maxWidth on its own still gets a line of its own. An empty text is one empty line.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width);

// The numbers of a text, which a line never splits: a run of digits with the marks that join
// digits inside one figure ("1234.50", "1,200", "-30.00", "12.5%", "2024-03-15", "09:30:12",
// "60×20"), in order.
std::vector<std::string_view> NumbersIn(std::string_view text);

// The width of the widest part of the text that cannot be split: a number or, elsewhere, a
// single character. Blanks do not count. What a cell of the text needs at least.
int WidestUnbreakable(std::string_view text, const std::function<int(std::string_view)>& width);

}  // namespace fotodesk
