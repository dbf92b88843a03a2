#pragma once

#include <string>
#include <string_view>

// Money, quantities and areas are held as texts everywhere; these read and write them the
// way the C formats "%lf", "%d", "%.2lf", "%.4lf" do, independent of the process locale.
namespace fotodesk {

// Leading number of a text as "%lf" reads it; empty or unreadable text is 0.
double ReadDouble(std::string_view text);

// Leading integer of a text as "%d" reads it ("2.5" is 2); empty or unreadable text is 0.
// Values beyond the int range are clamped.
int ReadInt(std::string_view text);

std::string FormatMoney(double value);  // "%.2lf"
std::string FormatArea(double value);   // "%.4lf"
std::string FormatFixed(double value, int decimals);
std::string FormatInt(long long value);  // "%d"

// A stored amount of money as a list shows it: a plain decimal number with at least two
// decimals ("1.5" shows "1.50", "12" shows "12.00", ".5" shows "0.50"), never rounded, so a
// stored "0.125" shows all of its digits. Any other text (empty, "面议", "1.5元", "1e3") shows
// as it is stored. Only what is shown changes; the stored text stays as it is.
std::string AmountForDisplay(std::string_view stored);

}  // namespace fotodesk
