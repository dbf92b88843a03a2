#pragma once

#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace fotodesk::ui {

// The colour of fixed cells: the header row and the 序号 column of every list.
QColor FixedCellColour();

// What every read-only list of the program shares: no editing, one whole row selected at a
// time, no row header and rows of a fixed 18 pixels (which also lets a view lay out very
// many rows without measuring them), header sections never highlighted.
void SetUpReadOnlyList(QTableView* view);

// A column wide enough for a telephone number in the view's font, a mobile number
// ("13812345678") or a fixed line with its area code ("0571-88886666"), so none is cut off.
int PhoneColumnWidth(const QWidget* view);

// The read-only lists of the administration windows: a header row, whole-row selection of
// one row, rows 18 pixels high and column 0 ("序号") drawn like a fixed cell.
class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 18;  // the rows SetUpReadOnlyList gives

    // widths: one per column, 0 for the grid's default width. The last column fills the rest.
    ListGrid(const QStringList& headers, const std::vector<int>& widths, int headerHeight,
             QWidget* parent = nullptr);

    // Sets the texts of a row, adding rows as needed.
    void setRowTexts(int row, const QStringList& texts);

    // Appends a row and returns its index.
    int appendRow(const QStringList& texts);

    // Replaces every row with these, in one change.
    void setRows(const std::vector<QStringList>& rows);

private:
    void fillRow(int row, const QStringList& texts);
};

}  // namespace fotodesk::ui
