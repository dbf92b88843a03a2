/*
 * Shows the core's customer rows to Qt views as seven columns without copying them. rows_ refers
 * to the caller's vector, so that vector must outlive the model, and refresh() must follow every
 * change to it so the views read the count and the cells again. data answers the display and
 * tooltip roles from the row's fields. In Shown mode the name column goes through
 * ShownCustomerName. Column 0 holds the row's number and is drawn with the button colour and
 * centred, like the grids in CustomerGrid.
 */
#include "CustomerTableModel.h"

#include <QApplication>
#include <QPalette>

#include "common/QtText.h"
#include "common/ShopNames.h"

namespace fotodesk::ui {

CustomerTableModel::CustomerTableModel(const std::vector<CustomerRow>& rows, QObject* parent,
                                       WalkInName walkIn)
    : QAbstractTableModel(parent), rows_(rows), walkIn_(walkIn) {}

QStringList CustomerTableModel::headers() {
    return {QStringLiteral("序号"),   QStringLiteral("客户名称"), QStringLiteral("联系电话"),
            QStringLiteral("负责人"), QStringLiteral("地址"),     QStringLiteral("QQ"),
            QStringLiteral("助记码")};
}

// An empty reset pair tells every attached view that all rows may have changed, so they call
// rowCount and data again.
void CustomerTableModel::refresh() {
    beginResetModel();
    endResetModel();
}

int CustomerTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent would be an item, and items have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int CustomerTableModel::columnCount(const QModelIndex& parent) const {
    // Seven must stay equal to the length of headers() and to the cases 0 to 6 in data.
    return parent.isValid() ? 0 : 7;
}

QVariant CustomerTableModel::data(const QModelIndex& index, int role) const {
    // Covers a view asking for a row after the vector has shrunk but before refresh() runs.
    if (!index.isValid() || index.row() >= int(rows_.size())) {
        return {};
    }
    const CustomerRow& row = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const CustomerFields& f = row.fields;
        switch (index.column()) {
            case 0:
                // The number is shown but gives no tooltip.
                return role == Qt::DisplayRole ? QVariant(QString::number(row.number)) : QVariant();
            case 1:
                return ToQt(walkIn_ == WalkInName::Shown ? ShownCustomerName(f.name) : f.name);
            case 2:
                return ToQt(f.tel);
            case 3:
                return ToQt(f.person);
            case 4:
                return ToQt(f.address);
            case 5:
                return ToQt(f.qq);
            case 6:
                return ToQt(f.code);
            default:
                return {};
        }
    }
    // The button colour comes from the application palette, because the model has no widget of its
    // own.
    if (index.column() == 0 && role == Qt::BackgroundRole) {
        return QApplication::palette().button();
    }
    if (index.column() == 0 && role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant CustomerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal captions inside the column count come from headers(); everything else,
    // vertical headers included, falls back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount()) {
        return headers().at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace fotodesk::ui
