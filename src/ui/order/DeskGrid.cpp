#include "DeskGrid.h"

#include "common/ListGrid.h"

#include <QHeaderView>

#include "common/QtText.h"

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
    for (int c = 0; c < int(columns.size()); ++c) {
        setColumnWidth(
            c, columns[size_t(c)].width > 0 ? columns[size_t(c)].width : kDefaultColumnWidth);
    }

    SetUpReadOnlyList(this);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->setMinimumSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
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

void DeskGrid::setRows(const std::vector<std::vector<std::string>>& rows) {
    setUpdatesEnabled(false);
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        setRowTexts(r, rows[size_t(r)]);
    }
    setUpdatesEnabled(true);
}

void DeskGrid::setRowTexts(int row, const std::vector<std::string>& texts) {
    if (row >= rowCount()) {
        setRowCount(row + 1);
    }
    for (int c = 0; c < columnCount(); ++c) {
        QString text = c < int(texts.size()) ? ToQt(texts[size_t(c)]) : QString();
        QTableWidgetItem* cell = item(row, c);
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
        if (cell->text() != text) {
            cell->setText(text);
        }
    }
}

void DeskGrid::scrollToRow(int row) {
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
