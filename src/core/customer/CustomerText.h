#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts that the customer windows read from the operator or show from the database.
namespace fotodesk {

// A discount in per cent, read in single precision as the bulk price adjustment computes:
// the whole text must be a finite number. Nothing for anything else.
std::optional<float> ReadDiscount(std::string_view text);

// A price cell read in single precision for the bulk adjustment; nothing when the cell does
// not start with a number or the number does not fit.
std::optional<float> ReadSinglePrice(std::string_view text);

// A stored date-time ("2013-05-06 08:03:09") as the grids show it ("2013/05/06 08:03:09");
// other texts are shown as stored.
std::string DisplayDateTime(std::string_view stored);

// The escape character of the customer searches: a typed '%' or '_' is matched as itself.
inline constexpr char kLikeEscape = '\\';

// The like pattern of ContainsClause for a typed text: the text with '%', '_' and the escape
// character escaped, between two '%'. Bound whole, so that the engine does not build the
// pattern again for every row it compares.
std::string ContainsPattern(std::string_view text);

// "column like ? escape '\'", bound to ContainsPattern(text): the text anywhere in the column.
std::string ContainsClause(std::string_view column);

}  // namespace fotodesk
