#include "TableWidgetBatch.h"

#include <QAbstractItemModel>
#include <QTableWidget>

namespace fotodesk::ui {

TableWidgetBatch::TableWidgetBatch(QTableWidget* grid, int rowCount, Rows rows)
    : grid_(grid),
      updatesEnabled_(grid->updatesEnabled()),
      sortingEnabled_(grid->isSortingEnabled()),
      modelSignalsBlocked_(grid->model()->signalsBlocked()) {
    grid_->setUpdatesEnabled(false);
    // A sorted grid would move every row as its cell arrives.
    grid_->setSortingEnabled(false);
    if (rows == Rows::kReplace) {
        grid_->setRowCount(0);
    }
    // Growing or shrinking the grid is one announcement of its own.
    if (grid_->rowCount() != rowCount) {
        grid_->setRowCount(rowCount);
    }
    // The cells are announced together when the batch ends.
    grid_->model()->blockSignals(true);
}

TableWidgetBatch::~TableWidgetBatch() {
    QAbstractItemModel* model = grid_->model();
    model->blockSignals(modelSignalsBlocked_);
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (!modelSignalsBlocked_ && rows > 0 && columns > 0) {
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1));
    }
    grid_->setSortingEnabled(sortingEnabled_);
    grid_->setUpdatesEnabled(updatesEnabled_);
}

}  // namespace fotodesk::ui
