#include "ScanResultsModel.h"

#include "area/FolderScanner.h"
#include "common/QtText.h"

namespace fotodesk::ui {

ScanResultsModel::ScanResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScanResultsModel::add(const std::vector<ScannedFile>& files, ScanMergeMode mode) {
    for (const ScannedFile& file : files) {
        // A merge changes an existing row; anything else appends one.
        ScanResults::Change change = results_.add(
            file, mode, [this](size_t row) { beginInsertRows({}, int(row), int(row)); });
        if (change.appended) {
            endInsertRows();
        } else {
            QModelIndex cell = index(int(change.row), ScanRow::kQuantity);
            emit dataChanged(cell, cell);
        }
    }
}

void ScanResultsModel::finish() {
    beginResetModel();
    results_.finish();
    endResetModel();
}

void ScanResultsModel::clear() {
    beginResetModel();
    results_.clear();
    endResetModel();
}

int ScanResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(results_.rows().size());
}

int ScanResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ScanRow::kColumnCount;
}

QVariant ScanResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToQt(results_.rows()[size_t(index.row())].cells[size_t(index.column())]);
    }
    if (role == Qt::TextAlignmentRole && index.column() != ScanRow::kRemark &&
        index.column() != ScanRow::kProcessingType) {
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant ScanResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kHeaders[ScanRow::kColumnCount] = {
        "序号", "加工类型", "长度", "宽度", "单价", "数量", "面积", "小计", "备注", "级别"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ScanRow::kColumnCount) {
        return QString::fromUtf8(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace fotodesk::ui
