#pragma once

#include <string_view>

namespace fotodesk {

// Whether a typed price is a number and nothing else ("1.50", " 35 "). Prices are stored as
// typed, and every reader takes an unreadable text for 0, so a price like "abc" or "1.5元"
// would quietly bill at the wrong amount.
bool IsPriceText(std::string_view text);

}  // namespace fotodesk
