/*
 * Tests the shift-closing slip in three ways: the document name built from the operator and the
 * closing time, the start time shown on the slip, and the roll-paper page length. For the length,
 * the slip is first measured on a recording canvas and then drawn on a page of exactly that
 * length. The helper below fixes the counter, the counted amount and the difference, so each test
 * varies only the operator, the period's start and the closing time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RecordingCanvas.h"
#include "print/ComputeDrawingRect.h"
#include "print/PrintSettings.h"
#include "print/RollPaper.h"
#include "till/ClosingSlip.h"

namespace fotodesk {
namespace {

ShiftCloseRecord Close(std::string operatorName, std::string from, std::string closedAt) {
    ShiftCloseRecord close;
    close.counter = "前台1";
    // closedAt is copied here before it is moved into the period on the next line; in the other
    // order this line would read a moved-from string.
    close.closedAt = closedAt;
    close.figures.operatorName = std::move(operatorName);
    close.figures.period = {std::move(from), std::move(closedAt)};
    close.counted = Money::FromCents(32500);
    close.difference = Money::FromCents(250);
    return close;
}

// The cases show the rule: characters such as '.', '/', '\\', ':', '*', '?', '"', '<', '>', '|'
// and tab each become '_', spaces stay, and the closing time loses its 'T' and fraction, with ':'
// written as '-'. For example "../a" becomes "___a", so with the "交班结账_" prefix the name reads
// "交班结账____a".
TEST(ClosingSlip, TheDocumentIsNamedAfterTheShift) {
    struct Case {
        const char* operatorName;
        const char* closedAt;
        const char* name;
    } cases[] = {
        {"店员甲", "2026-12-13 18:00:00", "交班结账_店员甲_2026-12-13_18-00-00"},
        // As some engines store it: a 'T' and a fraction of a second.
        {"店员甲", "2026-12-13T18:00:00.250", "交班结账_店员甲_2026-12-13_18-00-00"},
        // Nothing in a name makes a path, a reserved mark or an extension.
        {"../a/b\\c:d*e?f\"g<h>i|j", "2026-12-13 18:00:00",
         "交班结账____a_b_c_d_e_f_g_h_i_j_2026-12-13_18-00-00"},
        {"li.ming\t", "2026-12-13 18:00:00", "交班结账_li_ming__2026-12-13_18-00-00"},
        {"Anna Lee", "2026-12-13 18:00:00", "交班结账_Anna Lee_2026-12-13_18-00-00"},
    };
    // The period start is left empty because only the operator and the closing time go into the
    // name.
    for (const Case& c : cases) {
        EXPECT_EQ(ClosingSlip::DocumentName(Close(c.operatorName, "", c.closedAt)), c.name)
            << c.operatorName;
    }
}

TEST(ClosingSlip, TheStartShowsItsTimeOfDay) {
    // ShownTime pads a bare date to midnight and turns an ISO form with a fraction, such as
    // "T08:30:00.5", into "08:30:00".
    EXPECT_EQ(ClosingSlip::ShownTime("2026-12-13"), "2026-12-13 00:00:00");
    EXPECT_EQ(ClosingSlip::ShownTime("2026-12-13 08:30:00"), "2026-12-13 08:30:00");
    EXPECT_EQ(ClosingSlip::ShownTime("2026-12-13T08:30:00.5"), "2026-12-13 08:30:00");

    // A first close covers its day from midnight; a later one starts where the last ended.
    struct Case {
        const char* from;
        const char* shown;
    } cases[] = {
        {"2026-12-13", "2026-12-13 00:00:00"},
        {"2026-12-13 12:15:30", "2026-12-13 12:15:30"},
        {"", "最早"},
    };
    for (const Case& c : cases) {
        // Lines returns label/value pairs, so the start row is found by its label rather than by
        // its position; an empty start is shown as "最早".
        const auto lines = ClosingSlip::Lines(Close("店员甲", c.from, "2026-12-13 18:00:00"));
        const auto start = std::find_if(lines.begin(), lines.end(),
                                        [](const auto& line) { return line.first == "开始："; });
        ASSERT_NE(start, lines.end());
        EXPECT_EQ(start->second, c.shown) << c.from;
    }
}

TEST(ClosingSlip, OnARollThePageIsAsLongAsTheSlip) {
    // Every setting takes its key's default, and then the 580 by 1932 paper size is set and
    // checked to count as roll paper.
    PrintSettings s = ConvertPrintSettings(
        [](const printini::Key& key) { return std::string(key.defaultValue); }, 254, 254);
    s.PaperWidth = 580;
    s.PaperHeight = 1932;
    ASSERT_TRUE(IsRollPaper(s));
    // This rectangle, on the full 1932-long page, is used only for measuring.
    const DrawRect first = ComputeDrawingRect(s, PrinterPage{580, 1932, 0, 0, 580, 1932});
    const ShiftCloseRecord close = Close("店员甲", "2026-12-13", "2026-12-13 18:00:00");
    testing::RecordingCanvas metrics;
    // RollPaperLength runs the drawing callback on the metrics canvas and returns a page length.
    // The real rectangle is then computed for a page of exactly that length.
    const int length = RollPaperLength(metrics, s, first, 0, [&](Canvas& c, const DrawRect& r) {
        ClosingSlip::Draw(c, r, s, close);
    });
    const DrawRect rect = ComputeDrawingRect(s, PrinterPage{580, length, 0, 0, 580, length});
    testing::RecordingCanvas canvas;
    EXPECT_EQ(ClosingSlip::Draw(canvas, rect, s, close), 1);
    int bottom = 0;
    // bottom ends up as the lowest edge of any drawn text.
    for (const auto& t : canvas.texts()) {
        bottom = std::max(bottom, t.y + t.height);
    }
    // The space left under the last text must be exactly two 20-unit margins plus kCutterFeed, and
    // the page must come out shorter than the 1932 it started from.
    EXPECT_EQ(length - bottom, 20 + 20 + kCutterFeed) << "the margins and the cutter's feed";
    EXPECT_LT(length, 1932);
}

}  // namespace
}  // namespace fotodesk
