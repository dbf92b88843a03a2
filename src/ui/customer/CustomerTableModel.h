#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "customer/CustomerFields.h"

namespace fotodesk::ui {

// The customer grids (records and search) as a view over the core's rows, so that tens of
// thousands of customers list without building a cell object each.
class CustomerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How the name column shows a record stored under the walk-in customer's name, which only
    // an older file holds: the customer records show the name as stored, to be corrected
    // there; the search, which picks the counter's customer, as the counter shows it.
    enum class WalkInName { Stored, Shown };

    explicit CustomerTableModel(const std::vector<CustomerRow>& rows, QObject* parent = nullptr,
                                WalkInName walkIn = WalkInName::Stored);

    static QStringList headers();

    // Call after the core's rows changed.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<CustomerRow>& rows_;
    WalkInName walkIn_;
};

}  // namespace fotodesk::ui
