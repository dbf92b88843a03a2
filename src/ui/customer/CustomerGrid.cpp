/*
 * Sets up, fills and styles the read-only grids and labels of the customer windows. SetUpGrid
 * applies the shared list setup, the header height and a white background. For a QTableWidget it
 * also sets the column count and headers, then hides or sizes columns from the width list.
 * FillGrid replaces every row and AppendGridRow adds one at the end; both write cells through
 * SetRow, which gives column 0 the button colour and centred text so it reads like a fixed cell.
 */
#include "CustomerGrid.h"

#include "common/ListGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "common/QtText.h"
#include "common/TableWidgetBatch.h"

namespace fotodesk::ui {

void SetUpGrid(QTableView* grid, const QStringList& headers, const std::vector<int>& widths) {
    SetUpReadOnlyList(grid);
    grid->horizontalHeader()->setFixedHeight(kGridHeaderHeight);
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    // Only a QTableWidget takes its column count and headers here; a plain view shows whatever
    // headers its model gives.
    if (auto* widget = qobject_cast<QTableWidget*>(grid)) {
        widget->setColumnCount(int(headers.size()));
        widget->setHorizontalHeaderLabels(headers);
    }
    // Columns past the end of the list keep their width. For example {-1, 0, 80} leaves column 0
    // alone, hides column 1 and makes column 2 80 pixels wide.
    for (size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] == 0) {
            grid->setColumnHidden(int(c), true);
        } else if (widths[c] > 0) {
            grid->setColumnWidth(int(c), widths[c]);
        }
    }
}

namespace {

void SetRow(QTableWidget* grid, int row, const std::vector<std::string>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(ToQt(cells[c]));
        // No ItemIsEditable flag, so cells can be selected but never edited in place.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (c == 0) {
            item->setBackground(grid->palette().button());
            item->setTextAlignment(Qt::AlignCenter);
        }
        grid->setItem(row, int(c), item);
    }
}

}  // namespace

void FillGrid(QTableWidget* grid, const std::vector<std::vector<std::string>>& rows) {
    // The batch is given the new row count and told to replace the rows, so SetRow then fills row
    // indexes 0 to n-1.
    TableWidgetBatch batch(grid, int(rows.size()), TableWidgetBatch::Rows::kReplace);
    for (size_t r = 0; r < rows.size(); ++r) {
        SetRow(grid, int(r), rows[r]);
    }
}

void AppendGridRow(QTableWidget* grid, const std::vector<std::string>& cells) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    SetRow(grid, row, cells);
    grid->scrollToItem(grid->item(row, 0));
}

// With bold false the third placeholder is empty. For example (label, 14, "#c62828", true) gives
// "font-size: 14px; color: #c62828; font-weight: bold;".
void StyleLabel(QLabel* label, int pixelHeight, const char* colour, bool bold) {
    label->setStyleSheet(QStringLiteral("font-size: %1px; color: %2; %3")
                             .arg(pixelHeight)
                             .arg(QString::fromLatin1(colour))
                             .arg(bold ? QStringLiteral("font-weight: bold;") : QString()));
}

}  // namespace fotodesk::ui
