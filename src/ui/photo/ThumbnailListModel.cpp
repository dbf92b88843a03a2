/*
 * Holds one name and one thumbnail slot per row. setNames resets both to the same length.
 * setThumbnail fills a slot and repaints only that row's picture. Until a slot is filled, data
 * returns the shared framed empty cell.
 */
#include "ThumbnailListModel.h"

#include <QPainter>

#include "photo/ThumbnailGeometry.h"

namespace fotodesk::ui {

ThumbnailListModel::ThumbnailListModel(QObject* parent)
    : QAbstractListModel(parent),
      emptyCell_(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB888) {
    emptyCell_.fill(Qt::white);
    QPainter painter(&emptyCell_);
    painter.setPen(QColor(kThumbnailFrameGrey, kThumbnailFrameGrey, kThumbnailFrameGrey));
    painter.drawRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1);
}

void ThumbnailListModel::setNames(const QStringList& names) {
    beginResetModel();
    names_ = names;
    // Every slot starts null, so each row shows the empty cell.
    thumbnails_.assign(size_t(names.size()), QImage());
    endResetModel();
}

void ThumbnailListModel::setThumbnail(int row, const QImage& thumbnail) {
    // A row outside the current list, such as one from an earlier, longer folder, is dropped.
    if (row < 0 || row >= names_.size()) {
        return;
    }
    thumbnails_[size_t(row)] = thumbnail;
    const QModelIndex at = index(row);
    // Only the picture role changes, so the view need not re-read the names.
    emit dataChanged(at, at, {Qt::DecorationRole});
}

bool ThumbnailListModel::hasThumbnail(int row) const {
    return row >= 0 && row < names_.size() && !thumbnails_[size_t(row)].isNull();
}

int ThumbnailListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant ThumbnailListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return names_[index.row()];
        case Qt::DecorationRole: {
            const QImage& thumbnail = thumbnails_[size_t(index.row())];
            // A null slot, whether not made yet or from a file that gave no picture, shows the
            // empty cell.
            return thumbnail.isNull() ? emptyCell_ : thumbnail;
        }
        default:
            return {};
    }
}

}  // namespace fotodesk::ui
