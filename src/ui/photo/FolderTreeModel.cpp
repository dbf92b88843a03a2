/*
 * Holds the folder tree as Node objects owned through their parents' children vectors, under an
 * invisible root whose one child is the top folder. A folder is listed only when the view asks for
 * more (fetchMore). At that point it is also watched, and watched_ maps the watcher's path text
 * back to the node. folderChanged and expandedAgain both lead to refresh, which compares a fresh
 * listing with the existing children and removes or inserts rows one at a time. forget must run on
 * a subtree before it is erased, so the watcher and watched_ never refer to a deleted node.
 */
#include "FolderTreeModel.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <unordered_set>

#include "common/Gbk.h"
#include "common/QtText.h"
#include "photo/PhotoFolder.h"

namespace fotodesk::ui {

// One folder of the tree; a node's children are created only when it is first filled.
struct FolderTreeModel::Node {
    std::filesystem::path path;
    QString name;
    Node* parent = nullptr;
    // Must equal the node's index in its parent's children, because indexOfNode builds the model
    // index from it; renumber in refresh restores this after each insert or erase.
    int row = 0;
    // Set once the folder has been listed, even if it has no sub-folders, so fetchMore never lists
    // it a second time.
    bool filled = false;
    // Filled by the expansion under way, so the expansion need not list it again.
    bool justFilled = false;
    // The path as the watcher knows it; empty when not watched.
    QString watchedAs;
    std::vector<std::unique_ptr<Node>> children;
};

FolderTreeModel::FolderTreeModel(QObject* parent, const std::filesystem::path& top)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {
    // Fetched once and returned for every item's DecorationRole.
    folderIcon_ = QFileIconProvider().icon(QFileIconProvider::Folder);
    // The invisible root holds the top folder, the file system's root, as its one item.
    auto topNode = std::make_unique<Node>();
    topNode->path = top.lexically_normal();
    topNode->name = ToQt(ReadableName(topNode->path.string()));
    topNode->parent = root_.get();
    root_->children.push_back(std::move(topNode));
    // The root counts as listed, so canFetchMore on the invalid index is false and refresh leaves
    // the root alone.
    root_->filled = true;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderTreeModel::folderChanged);
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    // The invalid index stands for the invisible root, so rowCount of it is 1: the top folder.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::indexOfNode(const Node* node) const {
    if (node == nullptr || node == root_.get()) {
        return {};
    }
    // The root gets the invalid index, which is what parent() must return for the top folder.
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

std::filesystem::path FolderTreeModel::pathOf(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->path : std::filesystem::path();
}

QModelIndex FolderTreeModel::indexOf(const std::filesystem::path& folder) {
    const std::filesystem::path wanted = folder.lexically_normal();
    // The search starts at the top folder, the root's only child.
    Node* node = root_->children.front().get();
    if (!wanted.is_absolute()) {
        return {};
    }
    // The parts below the top folder; a path outside it leads to no item.
    const std::filesystem::path below = wanted.lexically_relative(node->path);
    if (below.empty() || *below.begin() == "..") {
        return {};
    }
    for (const auto& part : below) {
        if (part.empty() || part == ".") {
            continue;
        }
        // Filling here inserts rows through fetchMore, as if the view had expanded the folder.
        if (!node->filled) {
            fetchMore(indexOfNode(node));
        }
        Node* next = nullptr;
        for (const auto& child : node->children) {
            // Matched against the name as stored on disk, not the readable text shown, so a
            // GBK-named folder is still found.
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
    // Only column 0 exists; a row past the children returns the invalid index.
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
    // An unlisted folder reports children so the view draws the expand button; once it is filled,
    // only real sub-folders count.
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
    // Marked before listing, so a folder that lists nothing or cannot be read is not tried again
    // by fetchMore; only refresh lists it again.
    node->filled = true;
    node->justFilled = true;
    // Watching starts before the listing, so a change that lands while the folder is being read
    // still brings a refresh.
    watch(node);
    const std::vector<std::string> names = PhotoFolder::subfolders(node->path);
    if (names.empty()) {
        // Settles the expand button of a folder without sub-folders.
        emit dataChanged(parent, parent);
        return;
    }
    // For 3 names this inserts rows 0 to 2 in listing order; refresh relies on that same order.
    beginInsertRows(parent, 0, int(names.size()) - 1);
    for (const std::string& name : names) {
        node->children.push_back(makeChild(node, name));
    }
    endInsertRows();
}

std::unique_ptr<FolderTreeModel::Node> FolderTreeModel::makeChild(Node* parent,
                                                                  const std::string& name) const {
    auto child = std::make_unique<Node>();
    child->path = parent->path / name;
    // Shown in its reading; opened by its own bytes.
    child->name = ToQt(ReadableName(name));
    child->parent = parent;
    // The new node's row is the current child count, which is right only while it is appended;
    // refresh renumbers after inserting in the middle.
    child->row = int(parent->children.size());
    return child;
}

void FolderTreeModel::refresh(const QModelIndex& parent) {
    Node* node = nodeOf(parent);
    // An unlisted folder has no rows to compare.
    if (!node->filled || node == root_.get()) {
        return;
    }
    // Cleared so that a later expansion lists the folder again.
    node->justFilled = false;
    const std::vector<std::string> names = PhotoFolder::subfolders(node->path);
    const bool hadChildren = !node->children.empty();
    auto renumber = [node] {
        for (size_t i = 0; i < node->children.size(); ++i) {
            node->children[i]->row = int(i);
        }
    };

    // Folders that are gone, from the bottom so the rows above stay valid.
    const std::unordered_set<std::string> present(names.begin(), names.end());
    // For children [a, b, c] with b gone, row 2 stays, row 1 is removed, and c moves to row 1
    // before the next step.
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        Node* child = node->children[size_t(row)].get();
        if (present.count(child->path.filename().string()) == 0) {
            beginRemoveRows(parent, row, row);
            // Unwatched first, so watched_ never keeps a pointer to the node being destroyed.
            forget(child);
            node->children.erase(node->children.begin() + row);
            renumber();
            endRemoveRows();
        }
    }
    // New folders, each in its sorted place; the remaining items keep the same order.
    for (size_t i = 0; i < names.size(); ++i) {
        // For children [a, c] and names [a, b, c]: i=0 matches a, i=1 finds c and inserts b there,
        // and i=2 then matches c.
        if (i < node->children.size() && node->children[i]->path.filename() == names[i]) {
            continue;
        }
        beginInsertRows(parent, int(i), int(i));
        node->children.insert(node->children.begin() + std::ptrdiff_t(i),
                              makeChild(node, names[i]));
        renumber();
        endInsertRows();
    }
    // dataChanged is sent only when the folder went from empty to non-empty or back, which changes
    // its expand button.
    if (hadChildren != !node->children.empty()) {
        emit dataChanged(parent, parent);
    }
}

void FolderTreeModel::expandedAgain(const QModelIndex& parent) {
    Node* node = nodeOf(parent);
    // fetchMore has just listed this folder in the same expansion, so listing it again is skipped
    // once.
    if (node->justFilled) {
        node->justFilled = false;
        return;
    }
    refresh(parent);
}

void FolderTreeModel::watch(Node* node) {
    // A path whose bytes are not UTF-8 has no watchable text; it is listed again when it is
    // expanded again.
    const QString path = QFile::decodeName(QByteArray::fromStdString(node->path.string()));
    // The name is decoded and encoded again; if the result differs from the stored bytes, the text
    // cannot name the folder, so it goes unwatched.
    if (QFile::encodeName(path).toStdString() != node->path.string()) {
        return;
    }
    // Recorded only when the watcher accepted the path, so forget removes only paths that were
    // added.
    if (watcher_->addPath(path)) {
        watched_.insert(path, node);
        node->watchedAs = path;
    }
}

void FolderTreeModel::forget(Node* node) {
    // Children are unwatched before their parent, down the whole subtree.
    for (const auto& child : node->children) {
        forget(child.get());
    }
    if (!node->watchedAs.isEmpty()) {
        watcher_->removePath(node->watchedAs);
        watched_.remove(node->watchedAs);
        node->watchedAs.clear();
    }
}

void FolderTreeModel::folderChanged(const QString& path) {
    // A change for a path no longer in watched_ is ignored.
    const auto it = watched_.constFind(path);
    if (it != watched_.constEnd()) {
        refresh(indexOfNode(it.value()));
    }
}

}  // namespace fotodesk::ui
