#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace fotodesk::ui {

// The folder tree of the photo selection: the file system's folders from its root, each
// filled on its first expansion and kept up to date while the window is open: a folder made
// or removed under a listed folder shows at once (the listed folders are watched), and a
// folder expanded again is listed again. Items keep their paths as the bytes on disk, so a folder
// whose name is not UTF-8 (GBK from an old Windows disk) shows in its reading and still
// opens; Qt's own file system model would lose those bytes.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The tree starts at the file system's root; a test gives a folder of its own, so that
    // nothing walks the machine's folders.
    explicit FolderTreeModel(QObject* parent = nullptr, const std::filesystem::path& top = "/");
    ~FolderTreeModel() override;

    // The folder of an item; empty for none.
    std::filesystem::path pathOf(const QModelIndex& index) const;
    // The item of an absolute folder path, filling the folders above it; invalid when the
    // path does not lead to a listed folder.
    QModelIndex indexOf(const std::filesystem::path& folder);

    // Lists a filled item's folder again: new sub-folders appear in their place, removed ones
    // go; the items that stay keep their own children.
    void refresh(const QModelIndex& parent);
    // For an item the tree expanded: lists it again unless it was filled by this expansion.
    void expandedAgain(const QModelIndex& parent);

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
    std::unique_ptr<Node> makeChild(Node* parent, const std::string& name) const;
    void watch(Node* node);
    // Stops watching the node and everything under it, before it is removed.
    void forget(Node* node);
    void folderChanged(const QString& path);

    std::unique_ptr<Node> root_;
    QIcon folderIcon_;
    QFileSystemWatcher* watcher_;
    QHash<QString, Node*> watched_;
};

}  // namespace fotodesk::ui
