#pragma once

#include <string>
#include <vector>

#include "print/FontSpec.h"

namespace fotodesk {

// The font families a receipt font is drawn with, most wanted first: the face it names, then
// an installed Simplified Chinese face of the same style. The receipt fonts name Windows'
// Chinese faces, which a Linux desktop rarely has and which fontconfig does not always map;
// the stand-in keeps Chinese text from falling back to Japanese glyph shapes.
std::vector<std::string> ReceiptFontFamilies(const FontSpec& font);

}  // namespace fotodesk
