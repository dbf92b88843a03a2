#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

class QLineEdit;
class QListView;
class QModelIndex;
class QTreeView;

namespace fotodesk {
class Prompter;
}

namespace fotodesk::ui {

class FolderTreeModel;
class ThumbnailListModel;
class ThumbnailLoader;

// The browsing half of the photo selection: a box for a typed or pasted folder path, the
// folder tree and the chosen folder's image files as thumbnails. The names show at once; the
// pictures follow from a worker thread.
class PhotoBrowserPanel : public QWidget {
    Q_OBJECT
public:
    enum ControlIds { kFolderTree = 1037, kThumbnailList = 1038, kFolderPath = 1044 };

    static constexpr const char* kUnreadableFolderMessage =
        "无法读取文件夹“%1”，请确认它存在并且有读取权限。";

    PhotoBrowserPanel(Prompter& prompter, QWidget* parent = nullptr);

    // Selects the folder in the tree by its path's real bytes, which lists it, and opens it to
    // show its sub-folders.
    void chooseFolder(const std::filesystem::path& folder);

    // The current folder as shown (readable text) and as it is on disk.
    QString folder() const;
    const std::filesystem::path& folderPath() const { return folderPath_; }
    // The file names as the list shows them: readable text, also for names that are not UTF-8.
    QStringList names() const;
    // The file of a row of the list, by its name's real bytes; empty for no row.
    std::filesystem::path photoFile(int row) const;
    // The files of every row, in the list's order.
    std::vector<std::filesystem::path> photoFiles() const;
    // The row the operator is on, or -1.
    int currentRow() const;
    QListView* thumbnailList() const { return list_; }
    QLineEdit* pathBox() const { return pathBox_; }
    const ThumbnailListModel& thumbnails() const { return *model_; }

    // Stops the thumbnail worker and waits for it while the window keeps repainting.
    void stopThumbnails();
    bool makingThumbnails() const;

signals:
    // The operator moved to another thumbnail; name is empty when there is none.
    void currentPhotoChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter in the path box: opens the folder typed there, or says why it cannot.
    void openTypedFolder();
    void folderSelected(const QModelIndex& index);
    void listFolder(const std::filesystem::path& folder);

    Prompter& prompter_;
    FolderTreeModel* folders_;
    QLineEdit* pathBox_;
    QTreeView* tree_;
    ThumbnailListModel* model_;
    QListView* list_;
    ThumbnailLoader* loader_;
    std::filesystem::path folderPath_;
    // The listed files' names as they are on disk, row by row.
    std::vector<std::string> fileNames_;
};

}  // namespace fotodesk::ui
