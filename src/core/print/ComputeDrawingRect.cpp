/*
 * Clamps the settings' margins to the printer's unprintable strips, writing them back into the
 * settings, and turns them into a drawing rectangle relative to the printable area's origin.
 */
#include "ComputeDrawingRect.h"

#include <algorithm>

namespace fotodesk {

DrawRect ComputeDrawingRect(PrintSettings& settings, const PrinterPage& page) {
    // What the sheet has beyond the printable area; e.g. sheet 1000, printable 900 at offset 40
    // leaves 60.
    const int rightStrip = page.physicalWidth - page.printableWidth - page.offsetX;
    const int bottomStrip = page.physicalHeight - page.printableHeight - page.offsetY;
    settings.PaperLeft = std::max(settings.PaperLeft, page.offsetX);
    settings.PaperTop = std::max(settings.PaperTop, page.offsetY);
    settings.PaperRight = std::max(settings.PaperRight, rightStrip);
    settings.PaperBottom = std::max(settings.PaperBottom, bottomStrip);
    return DrawRect{
        settings.PaperLeft - page.offsetX,
        settings.PaperTop - page.offsetY,
        page.printableWidth + rightStrip - settings.PaperRight,
        page.printableHeight + bottomStrip - settings.PaperBottom,
    };
}

}  // namespace fotodesk
