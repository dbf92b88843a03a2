#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "order/OrderLine.h"
#include "photo/PhotoCatalogue.h"
#include "photo/PhotoSelection.h"
#include "photo/PhotoSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace fotodesk {
class Clock;
class Database;
class DbError;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

class CImagePreviewWnd;
class PhotoBrowserPanel;

// "选片开单": the operator browses a folder as thumbnails, gives photos (or the whole folder)
// a service of the customer's price list and a quantity, and submits the selection as order
// lines, copying the photos into a dated production folder when so set.
class CPhotoPickDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kSelectionGrid = 1009,
        kServiceType = 1040,
        kCategory = 1012,
        kService = 1013,
        kQuantity = 1010,
        kQuantitySpin = 1039,
        kWholeFolder = 1018,
        kShowPreview = 1019,
        kAdd = 1005,
        kModify = 1006,
        kDelete = 1007,
        kClear = 1008,
        kTotalQuantity = 1020,
        kTotalAmount = 1024,
        kDestination = 1015,
        kChangeDestination = 1016,
        kCopyAfterSubmit = 1043,
        kSubmit = 1,
    };

    static constexpr const char* kNoPhotoMessage = "请先在缩略图中选择一张照片。";
    static constexpr const char* kSettingNotSavedMessage = "无法保存设置到Bak.ini。";

    // customer and customerHasOwnPrices are the main window's current customer and whether it
    // has a price list of its own (else the template prices apply).
    CPhotoPickDlg(Database& db, Prompter& prompter, Clock& clock, DataFolder dataFolder,
                  const std::string& customer, bool customerHasOwnPrices,
                  QWidget* parent = nullptr);
    ~CPhotoPickDlg() override;

    // The lines "确认提交" produced, one per selection row, for the main window's order list
    // to append (it gives each its number). Empty when the dialog was closed otherwise.
    const std::vector<OrderLine>& orderLines() const { return lines_; }

    const PhotoSelection& selection() const { return selection_; }
    PhotoBrowserPanel* browser() const { return browser_; }
    CImagePreviewWnd* preview() const { return preview_; }
    const QString& currentPhoto() const { return currentPhoto_; }

    void done(int result) override;

private:
    QWidget* buildServicePanel();
    QWidget* buildSelectionGrid();
    QWidget* buildDestinationPanel();

    void fillTypes();
    void typeChosen();
    void categoryChosen();
    void serviceChosen();

    void photoChanged(const QString& name);
    void previewSwitched(bool on);
    void addClicked();
    void modifyClicked();
    void deleteClicked();
    void clearClicked();
    void changeDestinationClicked();
    void copySettingChanged(bool on);
    void submitClicked();

    PhotoSelection::Service chosenService() const;
    void showSelection(int scrollTo = -1);
    int currentRow() const;
    void showDbError(const DbError& error);

    Prompter& prompter_;
    PhotoCatalogue catalogue_;
    PhotoSettings settings_;
    PhotoSelection selection_;
    std::vector<OrderLine> lines_;
    QString currentPhoto_;
    std::string currentUnit_;
    std::string currentPrice_;

    PhotoBrowserPanel* browser_;
    CImagePreviewWnd* preview_;
    QComboBox* typeBox_;
    QComboBox* categoryBox_;
    QComboBox* serviceBox_;
    QSpinBox* quantity_;
    QCheckBox* wholeFolder_;
    QCheckBox* showPreview_;
    QTableWidget* grid_;
    QLabel* totalQuantity_;
    QLabel* totalAmount_;
    QLineEdit* destination_;
    QCheckBox* copyAfterSubmit_;
};

}  // namespace fotodesk::ui
