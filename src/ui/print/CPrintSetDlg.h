#pragma once

#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/DataFolder.h"
#include "common/Prompter.h"
#include "print/PrintSettingsForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace fotodesk::ui {

class CPrintPreviewCanvas;
class CPrintPreviewPane;
class EscPosPrinterBox;

// "打印信息设置": edits print.ini beside a live preview of a sample receipt on a page of the
// paper's size. Nothing but the defaults of a missing file is written before "确定".
class CPrintSetDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kPaperType = 1011,
        kPaperWidth = 1014,
        kPaperHeight = 1021,
        kPortrait = 1000,
        kLandscape = 1001,
        kMarginLeft = 1015,
        kMarginRight = 1016,
        kMarginTop = 1017,
        kMarginBottom = 1019,
        kLineGap = 1020,
        kShopTitle = 1010,
        kGreeting = 1013,
        kTitlePosition = 1040,
        kCustomSize = 1018,  // hidden and without effect, kept for the control set
        kPreviewPane = 142,
        kPreviewCanvas = 143,
        kOk = 1,
        kCancel = 2,
        kShopSetup = 1091,
    };

    // Asks the operator for a font, starting from the given one; nothing when cancelled.
    using FontPicker = std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)>;

    CPrintSetDlg(const DataFolder& dataFolder, Prompter& prompter, QWidget* parent = nullptr);

    // Whether the shop set-up opened from here may switch the daily backup (the operator's
    // backup right); it may not unless set.
    void setShopSetupBackupAllowed(bool allowed) { shopSetupBackupAllowed_ = allowed; }

    // Replaces the desktop's font chooser (tests hand a font directly).
    void setFontPicker(FontPicker picker) { fontPicker_ = std::move(picker); }

    const PrintSettingsForm& form() const { return form_; }
    CPrintPreviewCanvas* canvas() const;

    // The resolution the preview is drawn at: the screen's.
    int horizontalDpi() const { return horizontalDpi_; }
    int verticalDpi() const { return verticalDpi_; }

private:
    QGroupBox* buildPaperGroup();
    QGroupBox* buildElementGroup();
    QGroupBox* buildColumnGroup();
    // An edit of one key: its id, visible label, key and object name.
    struct EditField {
        int id;
        const char* label;
        const printini::Key* key;
        const char* objectName;
    };
    // Makes the edit, filled from the form; a width of 0 lets it stretch.
    QLineEdit* addEdit(const EditField& field, int width = 0);

    void showPaper();
    void choosePaperType(int type);
    void chooseFont(int slot);
    void refreshPreview();
    void confirm();
    void openShopSetup();

    DataFolder dataFolder_;
    bool shopSetupBackupAllowed_ = false;
    Prompter& prompter_;
    PrintSettingsForm form_;
    FontPicker fontPicker_;
    int horizontalDpi_ = 96;
    int verticalDpi_ = 96;
    QComboBox* paperType_ = nullptr;
    QLineEdit* paperWidth_ = nullptr;
    QLineEdit* paperHeight_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    CPrintPreviewPane* pane_ = nullptr;
    EscPosPrinterBox* printerBox_ = nullptr;
    // Every edit of a key, to show the form's texts again after a paper type changed them.
    std::vector<std::pair<const printini::Key*, QLineEdit*>> edits_;
};

}  // namespace fotodesk::ui
