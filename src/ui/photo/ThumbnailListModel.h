#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QStringList>
#include <vector>

namespace fotodesk::ui {

// The items of the thumbnail list: one file name each, with its 100 x 90 picture once made;
// until then, and for files that give none, an empty framed cell.
class ThumbnailListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ThumbnailListModel(QObject* parent = nullptr);

    void setNames(const QStringList& names);
    void setThumbnail(int row, const QImage& thumbnail);
    bool hasThumbnail(int row) const;
    const QStringList& names() const { return names_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList names_;
    std::vector<QImage> thumbnails_;
    QImage emptyCell_;
};

}  // namespace fotodesk::ui
