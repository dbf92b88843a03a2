#pragma once

class QTableWidget;

namespace fotodesk::ui {

// Fills a QTableWidget as one change. While the batch lives the grid neither repaints nor
// sorts, and the cells it is given tell nobody about themselves; when it ends the view, the
// grid's own signals and an attached screen reader hear once that the rows changed, instead
// of once for every row and cell. Without it a list of thousands of rows takes seconds to
// fill when assistive technology is listening.
//
//     TableWidgetBatch batch(grid, int(rows.size()));  // sets the row count once
//     for (...) grid->setItem(r, c, item);             // or item(r, c)->setText(...)
//
// Rows are only set up through the batch: inserting or removing rows inside it would go
// unannounced. The grid's sorting and update state are restored as they were.
class TableWidgetBatch {
public:
    enum class Rows {
        kKeep,     // the cells already there stay until they are replaced
        kReplace,  // every row is removed first, so the grid starts empty
    };

    TableWidgetBatch(QTableWidget* grid, int rowCount, Rows rows = Rows::kKeep);
    ~TableWidgetBatch();

    TableWidgetBatch(const TableWidgetBatch&) = delete;
    TableWidgetBatch& operator=(const TableWidgetBatch&) = delete;

private:
    QTableWidget* grid_;
    bool updatesEnabled_;
    bool sortingEnabled_;
    bool modelSignalsBlocked_;
};

}  // namespace fotodesk::ui
