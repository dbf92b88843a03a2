#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <filesystem>
#include <memory>
#include <vector>

namespace fotodesk::ui {

// The folder tree of the photo selection: the file system's folders from its root, each
// filled on its first expansion. Items keep their paths as the bytes on disk, so a folder
// whose name is not UTF-8 (GBK from an old Windows disk) shows in its reading and still
// opens; Qt's own file system model would lose those bytes.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The folder of an item; empty for none.
    std::filesystem::path pathOf(const QModelIndex& index) const;
    // The item of an absolute folder path, filling the folders above it; invalid when the
    // path does not lead to a listed folder.
    QModelIndex indexOf(const std::filesystem::path& folder);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node) const;

    std::unique_ptr<Node> root_;
    QIcon folderIcon_;
};

}  // namespace fotodesk::ui
