#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <string>

namespace fotodesk::ui {

// A read-only grid over texts that core holds; cells are converted only when a view shows
// them, so a list of years of orders costs nothing until it is scrolled to.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    using CellText = std::function<const std::string&(int row, int column)>;

    HistoryTableModel(QStringList headers, RowCount rows, CellText cell, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Core tells the model around each change of its rows.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void endRemove() { endRemoveRows(); }

private:
    QStringList headers_;
    RowCount rows_;
    CellText cell_;
};

}  // namespace fotodesk::ui
