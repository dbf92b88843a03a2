/*
 * Sets up the program's read-only tables and the ListGrid that fills them row by row.
 * SetUpReadOnlyList gives any view the shared behaviour; ListGrid applies it, then a header style
 * and column widths. Rows are filled through fillRow, which makes a fresh item for every cell;
 * setRows wraps that in a TableWidgetBatch so a whole reload is one change.
 */
#include "ListGrid.h"

#include <QHeaderView>

#include "TableWidgetBatch.h"

namespace fotodesk::ui {

QColor FixedCellColour() {
    return QColor(220, 216, 201);
}

void SetUpReadOnlyList(QTableView* view) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(ListGrid::kRowHeight);
    view->horizontalHeader()->setHighlightSections(false);
}

int PhoneColumnWidth(const QWidget* view) {
    // The cell's margins on both sides and a little air.
    constexpr int kPadding = 16;
    // The sample string is measured as the widest number the column must hold: if its advance is
    // 100 pixels, the column is 116.
    return view->fontMetrics().horizontalAdvance(QStringLiteral("0000-00000000")) + kPadding;
}

ListGrid::ListGrid(const QStringList& headers, const std::vector<int>& widths, int headerHeight,
                   QWidget* parent)
    : QTableWidget(0, int(headers.size()), parent) {
    setHorizontalHeaderLabels(headers);
    SetUpReadOnlyList(this);
    horizontalHeader()->setFixedHeight(headerHeight);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(220,216,201); border: none;"
                       " border-right: 1px solid #b8b4a6; border-bottom: 1px solid #b8b4a6; }"));
    // Widths past the last column are ignored, and a width of 0 leaves that column at its default.
    for (int i = 0; i < int(widths.size()) && i < columnCount(); ++i) {
        if (widths[size_t(i)] > 0) {
            setColumnWidth(i, widths[size_t(i)]);
        }
    }
    setAlternatingRowColors(false);
    setWordWrap(false);
    setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: #d0d0d0; }"));
}

void ListGrid::setRowTexts(int row, const QStringList& texts) {
    // The grid only grows here: row 5 on a 3-row grid makes 6 rows, and a smaller index leaves the
    // count alone.
    if (row >= rowCount()) {
        setRowCount(row + 1);
    }
    fillRow(row, texts);
}

void ListGrid::setRows(const std::vector<QStringList>& rows) {
    // kReplace empties the grid first, so rows left from an earlier, longer list do not survive.
    TableWidgetBatch batch(this, int(rows.size()), TableWidgetBatch::Rows::kReplace);
    for (size_t row = 0; row < rows.size(); ++row) {
        fillRow(int(row), rows[row]);
    }
}

void ListGrid::fillRow(int row, const QStringList& texts) {
    for (int column = 0; column < columnCount(); ++column) {
        // Texts beyond the column count are dropped and missing ones become empty cells, so each
        // cell of the row gets a new item.
        auto* cell = new QTableWidgetItem(column < texts.size() ? texts[column] : QString());
        if (column == 0) {
            cell->setBackground(FixedCellColour());
            cell->setTextAlignment(Qt::AlignCenter);
        }
        setItem(row, column, cell);
    }
}

int ListGrid::appendRow(const QStringList& texts) {
    int row = rowCount();
    setRowTexts(row, texts);
    return row;
}

}  // namespace fotodesk::ui
