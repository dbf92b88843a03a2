/*
 * Presents core's rows as a read-only Qt table. The row count and every cell text are fetched
 * through the functions given at construction each time a view asks, so the model itself keeps
 * only the headers. The table is flat: any valid parent index has no rows and no columns.
 */
#include "HistoryTableModel.h"

#include <QColor>

#include "common/ListGrid.h"
#include "common/QtText.h"

namespace fotodesk::ui {

HistoryTableModel::HistoryTableModel(QStringList headers, RowCount rows, CellText cell,
                                     QObject* parent)
    : QAbstractTableModel(parent),
      headers_(std::move(headers)),
      rows_(std::move(rows)),
      cell_(std::move(cell)) {}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_();
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // Display and tool tip use the same text, so a cell that is cut off shows in full when
            // hovered.
            return ToQt(cell_(index.row(), index.column()));
        case Qt::BackgroundRole:
            // The 序号 column is drawn like the fixed header cells.
            if (index.column() == 0) {
                return FixedCellColour();
            }
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers have text; vertical headers and other roles get an empty value.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headers_.size()) {
        return headers_[section];
    }
    return {};
}

}  // namespace fotodesk::ui
