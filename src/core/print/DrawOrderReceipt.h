#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "print/Canvas.h"
#include "print/PrintSettings.h"
#include "print/ReceiptData.h"
#include "print/RollItem.h"

namespace fotodesk {

// How the order lines are laid out: in the nine columns of print.ini, or line by line for a
// receipt roll, each item's name on a line of its own and below it quantity × price with the
// amount at the right edge.
enum class ReceiptStyle {
    Auto,   // a roll's lines on roll paper (IsRollPaper), else the columns
    Table,  // the columns
    Roll,   // the roll's lines whatever the paper (a receipt printer printing in characters)
};

// How the layout differs between the printer and the settings dialog's preview.
struct ReceiptLayoutOptions {
    // The printer starts a new page when a line does not fit; the preview shows one long page.
    bool pageBreaks = true;
    // The preview writes the separators as 24 hyphens instead of drawing a dotted line.
    bool separatorsAsText = false;
    // Rows to print instead of those made from the receipt's lines (the preview's sample).
    std::optional<std::vector<ReceiptRow>> rows;
    // Room between the order number and the customer when both stand on one line, in device
    // pixels (a character printer counts it in characters); at least a blank.
    int oneLineGap = 20;
    ReceiptStyle style = ReceiptStyle::Auto;
};

// Whether the receipt is laid out as a roll's lines.
bool UsesRollLayout(const PrintSettings& settings, const ReceiptLayoutOptions& options);

// The column texts of an order line: an area line (with a processing type) shows its type and
// "length×width"; a service line shows "category-service" under 品名.
ReceiptRow ReceiptRowOf(const ReceiptLine& line);

// The column widths a receipt prints with inside a drawing area of the given width: as set,
// or, when together they are wider than the area, each scaled down in proportion so the table
// fits. Hidden columns (width 0 or less) stay hidden; a shown column keeps at least 1 pixel.
std::array<int, printini::kColumnCount> FittedColumnWidths(const PrintSettings& settings,
                                                           int areaWidth);

// The column widths a table receipt prints with: FittedColumnWidths, then every shown column
// made as wide as the widest number (or character) of the cells it prints, plus a blank before
// the next column, so no amount is split or runs into its neighbour. The room comes first from
// the area's unused width, then from columns wider than their own cells need.
std::array<int, printini::kColumnCount> TableColumnWidths(Canvas& canvas, const DrawRect& rect,
                                                          const PrintSettings& settings,
                                                          const ReceiptData& data,
                                                          const ReceiptLayoutOptions& options = {});

// Lays the receipt out top to bottom inside the drawing rectangle, element by element as the
// show flags ask, starting a new page between lines when the next one does not fit. Nothing
// is drawn past the rectangle's right edge or into the next column: a text too wide for its
// place continues on the following line, in its column for a table cell, and a number is
// never split (WrapText). An order line, however many lines it takes, never splits across
// pages. Returns the number of pages used.
int DrawOrderReceipt(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                     const ReceiptData& data, const ReceiptLayoutOptions& options = {});

}  // namespace fotodesk
