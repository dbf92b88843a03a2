/*
 * Table model for the scan results grid, backed by a ScanResults that does the merging. Batches
 * from add() update results_ first and then tell the view at once, with one insert for the new
 * rows and one dataChanged for merged quantities. shownRows_ is how many rows the view has been
 * told of. rowCount() and data() never go past it. finish() and clear() reset the whole model, so
 * the view rereads every row.
 */
#include "ScanResultsModel.h"

#include <algorithm>

#include "area/FolderScanner.h"
#include "common/QtText.h"

namespace fotodesk::ui {

ScanResultsModel::ScanResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScanResultsModel::add(const std::vector<ScannedFile>& files, ScanMergeMode mode) {
    // A merge changes the quantity of a row the view may already show; anything else
    // appends a row, which stays hidden from the view until the batch is in.
    int firstMerged = shownRows_;
    int lastMerged = -1;
    for (const ScannedFile& file : files) {
        ScanResults::Change change = results_.add(file, mode);
        // Only merges into rows the view already shows need a dataChanged. A merge into a row
        // appended earlier in this batch is covered by the insert below.
        if (!change.appended && int(change.row) < shownRows_) {
            firstMerged = std::min(firstMerged, int(change.row));
            lastMerged = std::max(lastMerged, int(change.row));
        }
    }
    // Example: with 5 rows shown, a batch that merges into rows 2 and 4 and appends 2 rows inserts
    // rows 5..6 and then reports the quantities of rows 2..4 changed.
    const int rows = int(results_.rows().size());
    if (rows > shownRows_) {
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    }
    if (lastMerged >= firstMerged) {
        // The reported range covers the whole span between the first and last merged row,
        // including unmerged rows in between, but only the quantity column.
        emit dataChanged(index(firstMerged, ScanRow::kQuantity),
                         index(lastMerged, ScanRow::kQuantity));
    }
}

void ScanResultsModel::finish() {
    // A reset rather than row signals, since the view has to reread every row after
    // results_.finish(), whatever that changes.
    beginResetModel();
    results_.finish();
    shownRows_ = int(results_.rows().size());
    endResetModel();
}

void ScanResultsModel::clear() {
    beginResetModel();
    results_.clear();
    shownRows_ = 0;
    endResetModel();
}

int ScanResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ScanResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ScanRow::kColumnCount;
}

QVariant ScanResultsModel::data(const QModelIndex& index, int role) const {
    // Rows stored in results_ but not yet shown are treated as absent.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToQt(results_.rows()[size_t(index.row())].cells[size_t(index.column())]);
    }
    // Every column except remark and processing type is centred; those two keep the view's default
    // alignment.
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
