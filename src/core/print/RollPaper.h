#pragma once

#include <functional>

#include "print/Canvas.h"
#include "print/PrintSettings.h"

namespace fotodesk {

// Paper narrower than this across (0.1 mm) is a receipt roll: the 58 mm and 80 mm thermal
// rolls and any other narrow paper. A roll receipt is laid out line by line rather than in
// the nine columns, and its page is as long as what it prints.
inline constexpr int kRollMaxAcross = 900;

// The paper fed past the last printed line (0.1 mm), so the cutter cuts below it.
inline constexpr int kCutterFeed = 50;

// Whether the paper of print.ini is a roll: its width across the printed lines, the paper's
// width in portrait and its height in landscape, is below kRollMaxAcross.
bool IsRollPaper(const PrintSettings& settings);

// Lays a page out on the canvas inside the drawing rectangle.
using PageLayout = std::function<void(Canvas& canvas, const DrawRect& rect)>;

// The length (0.1 mm) of a roll page that holds everything the layout prints: the layout runs
// once inside the drawing rectangle made as long as it needs, on a canvas that measures with
// `metrics` and draws nothing; the page then reaches from the sheet's top (offsetY pixels above
// the rectangle's origin, the printer's unprintable strip) past the last line by the top and
// bottom margins and the cutter's feed, so the layout's page test passes with room to spare.
// Settings are in device pixels; the result is within the lengths a printer is handed.
int RollPaperLength(Canvas& metrics, const PrintSettings& settings, const DrawRect& rect,
                    int offsetY, const PageLayout& layout);

}  // namespace fotodesk
