#pragma once

#include <string>

#include "print/FontSpec.h"

namespace fotodesk {

// A rectangle in device pixels.
struct DrawRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const DrawRect&) const = default;
};

// The size of a text as one line: its advance width and the line height of its font (also
// for an empty text).
struct TextExtent {
    int width = 0;
    int height = 0;
};

// Where receipts are drawn: a printer page, a PDF, the settings preview or a test recording.
// Coordinates are device pixels; fonts carry their height in device pixels (ParseFontSpec).
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual TextExtent measure(const std::string& text, const FontSpec& font) = 0;

    // Draws the text as one line, left-aligned, its top-left corner at (x, y), unclipped.
    virtual void drawText(int x, int y, const std::string& text, const FontSpec& font) = 0;

    // A thin black dotted line; the receipt's separators.
    virtual void drawDottedLine(int x1, int y1, int x2, int y2) = 0;

    // Ends the current page and starts the next one.
    virtual void newPage() = 0;
};

}  // namespace fotodesk
