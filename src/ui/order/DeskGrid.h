#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

namespace fotodesk::ui {

// A list in the look of the desk's grids: a fixed header row, a first column "序号" drawn
// like a fixed cell, rows 18 pixels high, cells that the grid itself never edits.
class DeskGrid : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        const char* header;
        int width;            // 0: the default width
        bool number = false;  // numbers are right-aligned, as on a till roll
        bool money = false;   // an amount, also shown with at least two decimals
    };

    static constexpr int kRowHeight = 18;
    static constexpr int kDefaultColumnWidth = 64;

    // headerHeight 0 keeps the style's own header height; the last column fills the width
    // when stretchLast is set.
    DeskGrid(const std::vector<Column>& columns, int headerHeight, bool stretchLast,
             QWidget* parent = nullptr);

    // With fitting on, the columns narrow when the list is narrower than their widths together,
    // so every column stays in view without scrolling sideways on a small screen: the wide
    // ones give up room first and none gets narrower than its caption. With room to spare
    // they keep their widths.
    void setFitToWidth(bool fit);

    // Replaces all data rows with the given texts, one vector per row.
    void setRows(const std::vector<std::vector<std::string>>& rows);

    // Writes the texts of one row; the row is added when it is one past the last.
    void setRowTexts(int row, const std::vector<std::string>& texts);

    // Scrolls a row, or the last row, into view, also right after rows were added.
    void scrollToRow(int row);
    void scrollToLastRow();

    // The fixed cells' colour, RGB(220,216,201).

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    std::vector<bool> numberColumns_;
    std::vector<int> widths_;  // as designed
    bool fitToWidth_ = false;
};

}  // namespace fotodesk::ui
