#include "EscPosReceipt.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "common/Gbk.h"
#include "print/Canvas.h"
#include "print/DrawOrderReceipt.h"

namespace fotodesk {
namespace {

// Room between the order number and the customer on one line, in characters.
constexpr int kOneLineGapColumns = 2;

bool IsDoubleSize(const FontSpec& font) {
    return font.height >= kEscPosDoubleSizePoints;
}

bool IsBold(const FontSpec& font) {
    return font.weight >= kEscPosBoldWeight;
}

// A canvas of character cells: x counts columns, y counts lines. It keeps what is drawn and
// writes it out as printer lines.
class CharacterCanvas : public Canvas {
public:
    TextExtent measure(const std::string& text, const FontSpec& font) override {
        const int scale = IsDoubleSize(font) ? 2 : 1;
        return {int(EscPosText(text).size()) * scale, scale};
    }

    void drawText(int x, int y, const std::string& text, const FontSpec& font) override {
        rows_[y].push_back({x, EscPosText(text), IsBold(font), IsDoubleSize(font)});
    }

    // A row of dashes: the printer has no lines to draw.
    void drawDottedLine(int x1, int y1, int x2, int) override {
        rows_[y1].push_back({x1, std::string(size_t(std::max(x2 - x1, 0)), '-'), false, false});
    }

    void newPage() override {}

    // The lines from the top, each ended by a line feed. A double-size line takes the room of
    // two, so the line below it is not fed again.
    std::string lines() const {
        std::string out;
        int next = 0;
        for (const auto& [y, cells] : rows_) {
            for (; next < y; ++next) {
                out += '\n';
            }
            std::vector<Cell> sorted = cells;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const Cell& a, const Cell& b) { return a.x < b.x; });
            int column = 0;
            int height = 1;
            for (const Cell& cell : sorted) {
                if (cell.x > column) {
                    out.append(size_t(cell.x - column), ' ');
                    column = cell.x;
                }
                if (cell.bold) {
                    out += escpos::kBoldOn;
                }
                if (cell.doubleSize) {
                    out += escpos::kDoubleSize;
                    height = 2;
                }
                out += cell.text;
                column += int(cell.text.size()) * (cell.doubleSize ? 2 : 1);
                if (cell.doubleSize) {
                    out += escpos::kNormalSize;
                }
                if (cell.bold) {
                    out += escpos::kBoldOff;
                }
            }
            out += '\n';
            next = y + height;
        }
        return out;
    }

private:
    struct Cell {
        int x;
        std::string text;  // GBK
        bool bold;
        bool doubleSize;
    };
    std::map<int, std::vector<Cell>> rows_;
};

// A length across the paper (0.1 mm) in the printer's columns: the paper's width between its
// margins is the printer's whole line.
int ToColumns(int tenthsMm, int columns, int paperRoom) {
    if (tenthsMm <= 0) {
        return tenthsMm;
    }
    return std::max(1, int(static_cast<long long>(tenthsMm) * columns / paperRoom));
}

}  // namespace

std::string EscPosText(std::string_view utf8) {
    const std::string gb = Utf8ToGbk(utf8);
    std::string out;
    out.reserve(gb.size());
    for (size_t i = 0; i < gb.size();) {
        const unsigned char b = static_cast<unsigned char>(gb[i]);
        if (b < 0x80) {
            out += b < 0x20 || b == 0x7f ? '?' : char(b);
            ++i;
        } else if (i + 1 < gb.size() && gb[i + 1] >= '0' && gb[i + 1] <= '9') {
            // A four-byte GB18030 sequence: the character is not in GBK.
            out += '?';
            i += 4;
        } else if (i + 1 < gb.size()) {
            out.append(gb, i, 2);
            i += 2;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

std::string EscPosDrawerPulse(CashDrawer drawer) {
    switch (drawer) {
        case CashDrawer::Pin2:
            return std::string(escpos::kDrawerPin2);
        case CashDrawer::Pin5:
            return std::string(escpos::kDrawerPin5);
        case CashDrawer::None:
            break;
    }
    return {};
}

std::string EscPosReceipt(const PrintSettings& settings, const ReceiptData& data,
                          const EscPosSettings& printer, bool openDrawer) {
    const int columns = printer.columns;
    PrintSettings s = settings;
    int paperRoom = s.PaperWidth - s.PaperLeft - s.PaperRight;
    if (paperRoom <= 0) {
        paperRoom = std::max(s.PaperWidth, 1);
    }
    for (int PrintSettings::*width :
         {&PrintSettings::TypeWidth, &PrintSettings::ProductWidth, &PrintSettings::NumWidth,
          &PrintSettings::AreaWidth, &PrintSettings::PriceWidth, &PrintSettings::shuchufeiWidth,
          &PrintSettings::xiangcefeiWidth, &PrintSettings::TotalWidth, &PrintSettings::BakupWidth,
          &PrintSettings::TitlePos}) {
        s.*width = ToColumns(s.*width, columns, paperRoom);
    }
    // The printer keeps its own margins and line spacing.
    s.PaperLeft = s.PaperRight = s.PaperTop = s.PaperBottom = 0;
    s.LinebyLine = 0;

    ReceiptLayoutOptions options;
    options.pageBreaks = false;
    options.oneLineGap = kOneLineGapColumns;
    // A receipt printer prints on a roll, whatever paper the page layout is set for.
    options.style = ReceiptStyle::Roll;
    CharacterCanvas canvas;
    DrawOrderReceipt(canvas, DrawRect{0, 0, columns, INT_MAX / 2}, s, data, options);

    std::string out;
    out += escpos::kInitialise;
    out += escpos::kChineseMode;
    out += canvas.lines();
    switch (printer.cut) {
        case EscPosCut::Full:
            out += escpos::kFullCut;
            break;
        case EscPosCut::Partial:
            out += escpos::kPartialCut;
            break;
        case EscPosCut::None:
            out += escpos::kFeedToTearOff;
            break;
    }
    if (openDrawer) {
        out += EscPosDrawerPulse(printer.drawer);
    }
    return out;
}

}  // namespace fotodesk
