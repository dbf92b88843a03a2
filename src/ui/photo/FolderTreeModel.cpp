#include "FolderTreeModel.h"

#include <QFileIconProvider>

#include "common/Gbk.h"
#include "common/QtText.h"
#include "photo/PhotoFolder.h"

namespace fotodesk::ui {

struct FolderTreeModel::Node {
    std::filesystem::path path;
    QString name;
    Node* parent = nullptr;
    int row = 0;
    bool filled = false;
    std::vector<std::unique_ptr<Node>> children;
};

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {
    folderIcon_ = QFileIconProvider().icon(QFileIconProvider::Folder);
    // The invisible root holds the file system's root as its one item.
    auto top = std::make_unique<Node>();
    top->path = "/";
    top->name = QStringLiteral("/");
    top->parent = root_.get();
    root_->children.push_back(std::move(top));
    root_->filled = true;
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::indexOfNode(const Node* node) const {
    if (node == nullptr || node == root_.get()) {
        return {};
    }
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

std::filesystem::path FolderTreeModel::pathOf(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->path : std::filesystem::path();
}

QModelIndex FolderTreeModel::indexOf(const std::filesystem::path& folder) {
    const std::filesystem::path wanted = folder.lexically_normal();
    if (!wanted.is_absolute()) {
        return {};
    }
    Node* node = root_->children.front().get();
    for (const auto& part : wanted.relative_path()) {
        if (part.empty()) {
            continue;
        }
        if (!node->filled) {
            fetchMore(indexOfNode(node));
        }
        Node* next = nullptr;
        for (const auto& child : node->children) {
            if (child->path.filename() == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return {};
        }
        node = next;
    }
    return indexOfNode(node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size()) {
        return {};
    }
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& index) const {
    return index.isValid() ? indexOfNode(nodeOf(index)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    return int(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return nodeOf(index)->name;
    }
    if (role == Qt::DecorationRole) {
        return folderIcon_;
    }
    return {};
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    // A folder not opened yet shows its expand button; the first filling settles it.
    const Node* node = nodeOf(parent);
    return !node->filled || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    return !nodeOf(parent)->filled;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    Node* node = nodeOf(parent);
    if (node->filled) {
        return;
    }
    node->filled = true;
    const std::vector<std::string> names = PhotoFolder::subfolders(node->path);
    if (names.empty()) {
        // Settles the expand button of a folder without sub-folders.
        emit dataChanged(parent, parent);
        return;
    }
    beginInsertRows(parent, 0, int(names.size()) - 1);
    for (const std::string& name : names) {
        auto child = std::make_unique<Node>();
        child->path = node->path / name;
        // Shown in its reading; opened by its own bytes.
        child->name = ToQt(ReadableName(name));
        child->parent = node;
        child->row = int(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

}  // namespace fotodesk::ui
