/*
 * Sets up the table look shared by the desk's lists and writes string rows into it. Columns are
 * fixed at construction from Column specs; the designed widths are kept in widths_, and
 * numberColumns_ records which columns are numeric, used when cells are first created. setRows and
 * setRowTexts reuse existing cell items and touch only texts that changed. When fitting is on,
 * fitColumns runs on every resize and shrinks the columns from their designed widths toward their
 * caption widths, so that together they fit the viewport.
 */
#include "DeskGrid.h"

#include "common/ListGrid.h"

#include <QHeaderView>

#include <algorithm>
#include <cmath>

#include "common/AmountColumns.h"
#include "common/QtText.h"
#include "common/TableWidgetBatch.h"

namespace fotodesk::ui {

DeskGrid::DeskGrid(const std::vector<Column>& columns, int headerHeight, bool stretchLast,
                   QWidget* parent)
    : QTableWidget(0, int(columns.size()), parent) {
    QStringList headers;
    for (const Column& column : columns) {
        headers << QString::fromUtf8(column.header);
        numberColumns_.push_back(column.number);
    }
    setHorizontalHeaderLabels(headers);
    // One delegate, owned by the grid, is shared by every money column.
    auto* money = new AmountDelegate(AmountDelegate::Kind::Money, this);
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columns[size_t(c)].money) {
            setItemDelegateForColumn(c, money);
        }
    }
    for (int c = 0; c < int(columns.size()); ++c) {
        // The designed widths are kept apart from the live column widths. fitColumns always
        // shrinks from these, so repeated resizes never narrow the columns cumulatively.
        widths_.push_back(columns[size_t(c)].width > 0 ? columns[size_t(c)].width
                                                       : kDefaultColumnWidth);
        setColumnWidth(c, widths_.back());
    }

    SetUpReadOnlyList(this);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Rows are never drawn lower than kRowHeight.
    verticalHeader()->setMinimumSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    // Header clicks do nothing, so the rows are never re-sorted or selected by column.
    header->setSectionsClickable(false);
    header->setStretchLastSection(stretchLast);
    header->setDefaultAlignment(Qt::AlignCenter);
    if (headerHeight > 0) {
        header->setFixedHeight(headerHeight);
    }

    const QColor fixed = FixedCellColour();
    setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: #c8c4b4; "
                                 "selection-background-color: #cfe3fa; selection-color: black; }"
                                 "QHeaderView::section { background-color: %1; color: black; "
                                 "border: none; border-right: 1px solid #a8a290; "
                                 "border-bottom: 1px solid #a8a290; padding: 0 3px; }")
                      .arg(fixed.name()));
}

void DeskGrid::setFitToWidth(bool fit) {
    fitToWidth_ = fit;
    fitColumns();
}

void DeskGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    fitColumns();
}

void DeskGrid::fitColumns() {
    if (!fitToWidth_) {
        return;
    }
    // The viewport width excludes the vertical header and scroll bar, so it is the room the
    // columns really have.
    const int available = viewport()->width();
    int total = 0;
    int spare = 0;  // what the columns can give up before reaching their captions
    std::vector<int> least(widths_.size());
    for (size_t c = 0; c < widths_.size(); ++c) {
        const QString caption = model()->headerData(int(c), Qt::Horizontal).toString();
        // A column's floor is its caption width plus 10 pixels. A column designed narrower than
        // that keeps its designed width and gives up nothing.
        least[c] =
            std::min(widths_[c], horizontalHeader()->fontMetrics().horizontalAdvance(caption) + 10);
        total += widths_[c];
        spare += widths_[c] - least[c];
    }
    // When the columns already fit, excess is 0 and share is 0, so every column gets its designed
    // width back.
    const int excess = std::max(0, total - available);
    // Each column gives up the same fraction of its spare room, capped at all of it. Example:
    // widths 100 and 50 with floors 30 and 40 give spare 80; in a 110-pixel viewport excess is 40
    // and share is 0.5, so the columns become 100 - 35 = 65 and 50 - 5 = 45, which is 110 in
    // total. If even the floors do not fit, share is 1 and the grid scrolls sideways.
    const double share = spare > 0 ? std::min(1.0, double(excess) / spare) : 0.0;
    for (size_t c = 0; c < widths_.size(); ++c) {
        const int width = widths_[c] - int(std::ceil((widths_[c] - least[c]) * share));
        // Setting only changed widths avoids relayouts and sectionResized signals for columns that
        // stay the same.
        if (columnWidth(int(c)) != width) {
            setColumnWidth(int(c), width);
        }
    }
}

void DeskGrid::setRows(const std::vector<std::vector<std::string>>& rows) {
    // The rows are written one by one through setRowTexts inside a TableWidgetBatch sized to the
    // row count.
    TableWidgetBatch batch(this, int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        setRowTexts(r, rows[size_t(r)]);
    }
}

void DeskGrid::setRowTexts(int row, const std::vector<std::string>& texts) {
    if (row >= rowCount()) {
        // Any row index at or past the end grows the table to row + 1 rows.
        setRowCount(row + 1);
    }
    for (int c = 0; c < columnCount(); ++c) {
        // Texts beyond the column count are ignored, and missing ones blank their cells.
        QString text = c < int(texts.size()) ? ToQt(texts[size_t(c)]) : QString();
        QTableWidgetItem* cell = item(row, c);
        // Alignment and background are set only when a cell is first created. A reused cell keeps
        // them and has only its text updated.
        if (cell == nullptr) {
            cell = new QTableWidgetItem;
            if (c == 0) {
                cell->setBackground(FixedCellColour());
                cell->setTextAlignment(Qt::AlignCenter);
            } else if (numberColumns_[size_t(c)]) {
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            setItem(row, c, cell);
        }
        // Writing only a changed text spares the view a repaint and a dataChanged for each
        // unchanged cell.
        if (cell->text() != text) {
            cell->setText(text);
        }
    }
}

void DeskGrid::scrollToRow(int row) {
    // Out-of-range rows are ignored, including rowCount() - 1 on an empty grid, which is -1.
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // The scroll range follows new rows only at the next layout pass; bring it up to date
    // first so that a row just appended can be reached.
    updateGeometries();
    scrollTo(model()->index(row, 0));
}

void DeskGrid::scrollToLastRow() {
    scrollToRow(rowCount() - 1);
}

}  // namespace fotodesk::ui
