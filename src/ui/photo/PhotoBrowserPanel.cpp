/*
 * Builds the path box, the folder tree and the thumbnail list, and routes every way of choosing a
 * folder into listFolder. A tree selection, Enter in the path box and chooseFolder all lead there.
 * listFolder stops the old thumbnail run and lists the new folder's files. It fills the list model
 * with readable names and keeps the on-disk names in fileNames_, in the same row order. The
 * loader's thumbnails come back by row index into the list model. A change of current thumbnail
 * goes out as currentPhotoChanged.
 */
#include "PhotoBrowserPanel.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "FolderTreeModel.h"
#include "ThumbnailListModel.h"
#include "ThumbnailLoader.h"
#include "common/ControlId.h"
#include "common/Gbk.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "photo/PhotoFolder.h"
#include "photo/ThumbnailGeometry.h"
#include "photo/TypedFolder.h"

namespace fotodesk::ui {

PhotoBrowserPanel::PhotoBrowserPanel(Prompter& prompter, QWidget* parent)
    : QWidget(parent), prompter_(prompter) {
    // The tree model starts at the file system's root.
    folders_ = new FolderTreeModel(this);

    pathBox_ = new QLineEdit(this);
    pathBox_->setPlaceholderText(QStringLiteral("输入或粘贴文件夹路径，按回车打开"));
    pathBox_->setClearButtonEnabled(true);
    SetControlId(pathBox_, kFolderPath, QStringLiteral("folderPathEdit"),
                 QStringLiteral("文件夹路径"));
    // Enter opens the typed folder and goes no further, so it never submits the dialog.
    pathBox_->installEventFilter(this);

    tree_ = new QTreeView(this);
    tree_->setModel(folders_);
    tree_->header()->hide();
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    SetControlId(tree_, kFolderTree, QStringLiteral("folderTree"), QStringLiteral("文件夹"));
    // A folder opened again is listed again, so folders made meanwhile show.
    connect(tree_, &QTreeView::expanded, folders_, &FolderTreeModel::expandedAgain);

    model_ = new ThumbnailListModel(this);
    list_ = new QListView(this);
    list_->setModel(model_);
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    list_->setGridSize(QSize(kThumbnailWidth + 16, kThumbnailHeight + 28));
    list_->setUniformItemSizes(true);
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setWrapping(true);
    list_->setWordWrap(false);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setStyleSheet(QStringLiteral("QListView { background: white; }"));
    SetControlId(list_, kThumbnailList, QStringLiteral("thumbnailList"), QStringLiteral("照片"));

    loader_ = new ThumbnailLoader(this);
    connect(loader_, &ThumbnailLoader::thumbnailReady, this,
            [this](int index, const QImage& thumbnail) {
                // A null image leaves the row's empty framed cell in place.
                if (!thumbnail.isNull()) {
                    model_->setThumbnail(index, thumbnail);
                }
            });

    // Also fires when chooseFolder sets the current item, so the folder is usually listed from
    // here first.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { folderSelected(current); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The list's rows match the model's names one for one.
                emit currentPhotoChanged(current.isValid() ? model_->names()[current.row()]
                                                           : QString());
            });

    auto* folderSide = new QWidget(this);
    auto* folderLayout = new QVBoxLayout(folderSide);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(2);
    folderLayout->addWidget(pathBox_);
    folderLayout->addWidget(tree_, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(folderSide);
    splitter->addWidget(list_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({230, 690});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void PhotoBrowserPanel::chooseFolder(const std::filesystem::path& folder) {
    // May fill every folder above the target, inserting rows into the tree.
    const QModelIndex index = folders_->indexOf(folder);
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->expand(index);
        tree_->scrollTo(index);
    }
    // Lists the folder when the tree has no item for it, or when selecting that item did not
    // already list it.
    if (folderPath_ != folder) {
        listFolder(folder);
    }
}

bool PhotoBrowserPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pathBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openTypedFolder();
            // Returning true consumes the key so no other widget sees it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoBrowserPanel::openTypedFolder() {
    const QString text = pathBox_->text().trimmed();
    // The box still shows the current folder unchanged.
    if (!folderPath_.empty() && text == folder()) {
        // The folder on show, as the box shows it: listed again, with any new photos.
        listFolder(folderPath_);
        return;
    }
    const TypedFolder typed = TypedFolder::Resolve(FromQt(text), FromQt(QDir::homePath()));
    // An empty box does nothing, with no message.
    if (typed.outcome() == TypedFolder::Outcome::Empty) {
        return;
    }
    // Any other outcome is explained to the operator, and the text is left selected so it can be
    // typed over.
    if (typed.outcome() != TypedFolder::Outcome::Folder) {
        prompter_.tell(kTitleHint, typed.message());
        pathBox_->setFocus();
        pathBox_->selectAll();
        return;
    }
    chooseFolder(typed.path());
    // The box now shows the folder's readable name in place of what was typed.
    pathBox_->setText(folder());
}

QString PhotoBrowserPanel::folder() const {
    return ToQt(ReadableName(folderPath_.string()));
}

QStringList PhotoBrowserPanel::names() const {
    return model_->names();
}

std::filesystem::path PhotoBrowserPanel::photoFile(int row) const {
    // Out-of-range rows, including -1, give an empty path.
    if (row < 0 || size_t(row) >= fileNames_.size()) {
        return {};
    }
    return folderPath_ / fileNames_[size_t(row)];
}

std::vector<std::filesystem::path> PhotoBrowserPanel::photoFiles() const {
    std::vector<std::filesystem::path> files;
    files.reserve(fileNames_.size());
    for (const std::string& name : fileNames_) {
        files.push_back(folderPath_ / name);
    }
    return files;
}

int PhotoBrowserPanel::currentRow() const {
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PhotoBrowserPanel::stopThumbnails() {
    // Blocks until the worker ends, through the loader's own event loop.
    loader_->stopAndWait();
}

bool PhotoBrowserPanel::makingThumbnails() const {
    return loader_->running();
}

void PhotoBrowserPanel::folderSelected(const QModelIndex& index) {
    const std::filesystem::path path = folders_->pathOf(index);
    // An invalid index gives an empty path and is ignored; so is the folder already shown.
    if (!path.empty() && path != folderPath_) {
        listFolder(path);
    }
}

void PhotoBrowserPanel::listFolder(const std::filesystem::path& folder) {
    // The old folder's worker is told to stop before anything of the new folder shows; its
    // late results are dropped by their run number.
    loader_->stop();
    // Set before the listing, so an unreadable folder still becomes the current one.
    folderPath_ = folder;
    pathBox_->setText(this->folder());
    PhotoFolder::Listing listing = PhotoFolder::list(folder);
    QStringList names;
    names.reserve(qsizetype(listing.names.size()));
    for (const std::string& name : listing.names) {
        // A name from an old Windows disk (GBK bytes) is shown in its reading; the file is
        // still opened by its own bytes.
        names.push_back(ToQt(ReadableName(name)));
    }
    // Row i of fileNames_ and row i of the model name the same file.
    fileNames_ = std::move(listing.names);
    model_->setNames(names);
    // The model reset drops the list's current row, so listeners are told there is no photo.
    emit currentPhotoChanged(QString());
    // The list is already empty or partial; no thumbnails are started.
    if (!listing.readable) {
        prompter_.tell(kTitleHint, FillPlaceholder(kUnreadableFolderMessage, "%1",
                                                   ReadableName(folder.string())));
        return;
    }
    if (!fileNames_.empty()) {
        // photoFiles keeps fileNames_ order, so the loader's indices are list rows.
        loader_->start(photoFiles());
    }
}

}  // namespace fotodesk::ui
