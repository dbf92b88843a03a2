#pragma once

#include <string>
#include <string_view>

#include "print/EscPosSettings.h"
#include "print/PrintSettings.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// The printer commands of an ESC/POS receipt printer that the receipts use. Several hold a 0
// byte, so their length is that of the literal.
namespace escpos {
using namespace std::string_view_literals;
inline constexpr std::string_view kInitialise = "\x1b\x40"sv;   // ESC @
inline constexpr std::string_view kChineseMode = "\x1c\x26"sv;  // FS &: double-byte GBK
inline constexpr std::string_view kBoldOn = "\x1b\x45\x01"sv;   // ESC E 1
inline constexpr std::string_view kBoldOff = "\x1b\x45\x00"sv;  // ESC E 0
inline constexpr std::string_view kDoubleSize = "\x1d\x21\x11\x1c\x21\x0c"sv;  // GS ! / FS !
inline constexpr std::string_view kNormalSize = "\x1d\x21\x00\x1c\x21\x00"sv;
inline constexpr std::string_view kFullCut = "\x1d\x56\x41\x00"sv;         // GS V 65 0: feed, cut
inline constexpr std::string_view kPartialCut = "\x1d\x56\x42\x00"sv;      // GS V 66 0
inline constexpr std::string_view kFeedToTearOff = "\x1b\x64\x04"sv;       // ESC d 4
inline constexpr std::string_view kDrawerPin2 = "\x1b\x70\x00\x19\xfa"sv;  // ESC p 0: 50 ms pulse
inline constexpr std::string_view kDrawerPin5 = "\x1b\x70\x01\x19\xfa"sv;  // ESC p 1
}  // namespace escpos

// A receipt font prints double width and height from this size (whole points) on, and bold
// from this weight on.
inline constexpr int kEscPosDoubleSizePoints = 12;
inline constexpr int kEscPosBoldWeight = 600;

// The text as the printer gets it: GBK, every character outside GBK and every control
// character as '?', so neither can be taken for a command. Its length is its width in
// characters: a double-byte character is printed twice as wide.
std::string EscPosText(std::string_view utf8);

// The bytes of an order receipt: initialise, Chinese mode, the receipt laid out in characters
// of the printer's line width in GBK, with bold and double size as the fonts ask, then the cut
// (or a feed to tear off) and, when asked and a drawer is set, the drawer pulse. The layout is
// that of a roll receipt printed on a page, each item's name on its line and its figures with
// the amount at the right edge below it, the paper's width between its margins being the
// printer's whole line; `settings` are print.ini loaded at 254 × 72 dpi (lengths in 0.1 mm,
// font heights in points).
std::string EscPosReceipt(const PrintSettings& settings, const ReceiptData& data,
                          const EscPosSettings& printer, bool openDrawer);

// The bytes that open the cash drawer; empty when none is set.
std::string EscPosDrawerPulse(CashDrawer drawer);

}  // namespace fotodesk
