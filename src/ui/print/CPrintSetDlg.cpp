/*
 * Runs the print settings dialog, which edits form_, a PrintSettingsForm started from the data
 * folder's print settings, and shows a preview of the sample receipt laid out from it. Each line
 * edit writes its text into form_ as it is typed, then finishes the edit and refreshes the preview
 * when editing ends. Check boxes set show flags and font links replace a slot's font text, each
 * refreshing the preview. Changing the paper type or coming back accepted from the shop set-up
 * rewrites every tracked edit from form_ with its signals blocked. Nothing is written until
 * confirm saves form_, and a failed save keeps the dialog open.
 */
#include "CPrintSetDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

#include "common/ControlId.h"
#include "common/QtText.h"
#include "common/ScreenFit.h"
#include "print/CPrintPreviewCanvas.h"
#include "print/CPrintPreviewPane.h"
#include "print/CShopSetupDlg.h"
#include "print/EscPosPrinterBox.h"
#include "print/FontLinkLabel.h"
#include "print/QPainterCanvas.h"

namespace fotodesk::ui {
namespace {

// Told to the operator through prompter_ when form_.save() fails.
constexpr const char* kSaveFailedMessage =
    "打印设置没有保存：无法写入print.ini，请检查文件是否只读或文件夹是否可以写入。";

// Shared by the five separator check boxes; their object names and flags tell them apart.
constexpr const char* kSeparatorLabel = "------------------------------";

// One receipt element: its show flag's check box and the link to its font (slot 0: none).
struct Element {
    int checkId;
    const char* label;
    // Key of the element's show flag in form_.
    const printini::Key* flag;
    const char* objectName;
    // Control id of the font link; 0 where fontSlot is 0.
    int fontLabelId;
    // One-based font slot: chooseFont reads kFontKeys[fontSlot - 1], and 0 means the element gets
    // no font link.
    int fontSlot;
};

// The list order is the order on screen, while the font slots follow the font keys, so the balance
// line between slots 12 and 13 takes slot 17. Its 18 entries give buildElementGroup nine rows per
// column.
const Element kElements[] = {
    {1043, "晨星后期制作", &printini::kBlTile, "titleCheck", 1052, 1},
    {1044, "单号", &printini::kBlOrder, "orderNumberCheck", 1053, 2},
    {1045, "客户名称", &printini::kBlCustom, "customerCheck", 1054, 3},
    {1069, "单号、客户名称一行打印", &printini::kBlSumPayBack, "oneLineCheck", 0, 0},
    {1056, kSeparatorLabel, &printini::kBlLine1, "separator1Check", 1055, 4},
    {1049, "加工类型  品名   单价   小计", &printini::kBlType, "columnHeaderCheck", 1059, 5},
    {1057, kSeparatorLabel, &printini::kBlLine2, "separator2Check", 1060, 6},
    {1050, "数码冲印  5寸    0.7    10.5", &printini::kBlProduct, "orderLinesCheck", 1062, 7},
    {1065, kSeparatorLabel, &printini::kBlLine3, "separator3Check", 1051, 8},
    {1058, "总数    总面积   ", &printini::kBlSumNum, "countCheck", 1063, 9},
    {1061, "金额    优惠    应收", &printini::kBlSumOff, "amountsCheck", 1064, 10},
    {1071, kSeparatorLabel, &printini::kBlLine4, "separator4Check", 1066, 11},
    {1067, "收现       找零", &printini::kBlSumNPayMoney, "cashCheck", 1068, 12},
    {1076, "预存款余额    欠款总额", &printini::kBlYCK, "balanceCheck", 1077, 17},
    {1072, kSeparatorLabel, &printini::kBlLine5, "separator5Check", 1070, 13},
    {1046, "时间", &printini::kBlTime, "timeCheck", 1073, 14},
    {1047, "备注", &printini::kBlBakuplast, "remarkCheck", 1074, 15},
    {1048, "问候语", &printini::kBlHello, "greetingCheck", 1075, 16},
};

// Fixed width in pixels of each numeric edit.
constexpr int kNumberEditWidth = 56;
// Column width fields per grid row: the nine fields fill five pairs on row 0 and four on row 1.
constexpr int kColumnsPerRow = 5;

// Returns nothing when the operator cancels the font dialog. Stored in fontPicker_, through which
// chooseFont calls it.
std::optional<QFont> ChooseFontOnDesktop(QWidget* parent, const QFont& initial) {
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("字体"));
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

// The chooser's font as a receipt font: face and style from the chooser, the members it does
// not offer (character set, precisions, pitch) kept from the font it started with.
std::string FontTextOf(const QFont& chosen, FontSpec font, int verticalDpi) {
    font.faceName = FromQt(chosen.family());
    font.weight = chosen.weight();
    font.italic = chosen.italic() ? 1 : 0;
    font.underline = chosen.underline() ? 1 : 0;
    font.strikeOut = chosen.strikeOut() ? 1 : 0;
    double points = chosen.pointSizeF();
    if (points <= 0 && verticalDpi > 0) {
        // A font set in pixels has no point size; for example 16 px at 96 dpi gives 16 × 72 / 96 =
        // 12 pt.
        points = chosen.pixelSize() * 72.0 / verticalDpi;
    }
    // Written in tenths of a point, rounded: 12 pt becomes 120.
    return FormatFontSpec(font, int(std::lround(points * 10)));
}

}  // namespace

CPrintSetDlg::CPrintSetDlg(const DataFolder& dataFolder, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      dataFolder_(dataFolder),
      prompter_(prompter),
      form_(dataFolder.printSettings()),
      fontPicker_(ChooseFontOnDesktop) {
    setObjectName(QStringLiteral("CPrintSetDlg"));
    setWindowTitle(QStringLiteral("打印信息设置"));

    // pane_ comes first because the DPI values are read from its canvas and every refreshPreview
    // draws into it.
    pane_ = new CPrintPreviewPane(this);
    SetControlId(pane_, kPreviewPane, QStringLiteral("previewPane"));
    SetControlId(pane_->canvas(), kPreviewCanvas, QStringLiteral("previewCanvas"));
    // The preview is laid out at the resolution of the screen it is shown on.
    horizontalDpi_ = pane_->canvas()->logicalDpiX();
    verticalDpi_ = pane_->canvas()->logicalDpiY();

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    SetControlId(ok, kOk, QStringLiteral("okButton"), ok->text());
    SetControlId(cancel, kCancel, QStringLiteral("cancelButton"), cancel->text());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPrintSetDlg::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* shopSetup = new QPushButton(QStringLiteral("开店设置(&S)..."), this);
    SetControlId(shopSetup, kShopSetup, QStringLiteral("shopSetupButton"),
                 QStringLiteral("开店设置"));
    // Buttons in a dialog are auto-default, so this keeps the set-up button from taking Enter when
    // it has focus; Enter stays with OK.
    shopSetup->setAutoDefault(false);
    connect(shopSetup, &QPushButton::clicked, this, &CPrintSetDlg::openShopSetup);
    buttonRow->addWidget(shopSetup);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);

    printerBox_ = new EscPosPrinterBox(form_, this);

    // The settings in a column on the left, the preview with the column widths and the
    // receipt printer on the right: the dialog fits a 1366 x 768 screen, and the preview
    // takes the room that is left, scrolling over a page larger than that.
    auto* settings = new QVBoxLayout;
    settings->setSpacing(8);
    settings->addWidget(buildPaperGroup());
    settings->addWidget(buildElementGroup(), 1);

    auto* preview = new QVBoxLayout;
    preview->setSpacing(8);
    preview->addWidget(pane_, 1);
    preview->addWidget(buildColumnGroup());
    preview->addWidget(printerBox_);
    preview->addLayout(buttonRow);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(settings);
    layout->addLayout(preview, 1);

    // showPaper sets the combo box before currentIndexChanged is connected, so showing the loaded
    // type does not run form_.choosePaperType on the loaded settings.
    showPaper();
    connect(paperType_, &QComboBox::currentIndexChanged, this, &CPrintSetDlg::choosePaperType);
    refreshPreview();
    FitToScreen(this);
}

CPrintPreviewCanvas* CPrintSetDlg::canvas() const {
    return pane_->canvas();
}

QLineEdit* CPrintSetDlg::addEdit(const EditField& field, int width) {
    const printini::Key& key = *field.key;
    auto* edit = new QLineEdit(ToQt(form_.text(key)), this);
    SetControlId(edit, field.id, QString::fromUtf8(field.objectName),
                 QString::fromUtf8(field.label));
    // A width of 0 or less leaves the width to the layout.
    if (width > 0) {
        edit->setFixedWidth(width);
    }
    // edits_ keeps each key with its edit, so choosePaperType and openShopSetup can rewrite every
    // edit from form_.
    edits_.emplace_back(&key, edit);
    // Only the key's address is captured, so the EditField, which may be a local like the margins
    // array, need not outlive the edit.
    const printini::Key* edited = &key;
    connect(edit, &QLineEdit::textChanged, this,
            [this, edited](const QString& text) { form_.setText(*edited, FromQt(text)); });
    connect(edit, &QLineEdit::editingFinished, this, [this, edited] {
        // The preview is rebuilt after finishEdit, so it shows whatever finishEdit leaves in
        // form_; typing alone does not redraw it.
        form_.finishEdit(*edited);
        refreshPreview();
    });
    return edit;
}

QGroupBox* CPrintSetDlg::buildPaperGroup() {
    auto* group = new QGroupBox(QStringLiteral("打印设置（单位：0.1mm)"), this);

    paperType_ = new QComboBox(group);
    SetControlId(paperType_, kPaperType, QStringLiteral("paperTypeCombo"),
                 QStringLiteral("打印纸类型"));
    paperType_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Items are added in type order, so a combo index is the paper type number passed to
    // choosePaperType.
    for (int type = 0; type < kPaperTypeCount; ++type) {
        paperType_->addItem(ToQt(std::string(PrintSettingsForm::PaperTypeName(type))));
    }
    paperWidth_ =
        addEdit({kPaperWidth, "宽", &printini::kPaperWidth, "paperWidthEdit"}, kNumberEditWidth);
    paperHeight_ =
        addEdit({kPaperHeight, "高", &printini::kPaperHeight, "paperHeightEdit"}, kNumberEditWidth);

    portrait_ = new QRadioButton(QStringLiteral("纵向"), group);
    landscape_ = new QRadioButton(QStringLiteral("横向"), group);
    SetControlId(portrait_, kPortrait, QStringLiteral("portraitRadio"), portrait_->text());
    SetControlId(landscape_, kLandscape, QStringLiteral("landscapeRadio"), landscape_->text());
    (form_.portrait() ? portrait_ : landscape_)->setChecked(true);
    // Only portrait_ is connected: checking landscape_ unchecks portrait_, whose toggled(false)
    // calls setPortrait(false).
    connect(portrait_, &QRadioButton::toggled, this, [this](bool checked) {
        form_.setPortrait(checked);
        refreshPreview();
    });

    auto* customSize = new QCheckBox(QStringLiteral("自定义： 宽"), group);
    SetControlId(customSize, kCustomSize, QStringLiteral("customSizeCheck"), customSize->text());
    customSize->setChecked(true);
    customSize->hide();

    // Paper, size and orientation, margins and gap, then the two texts, each on a row of its
    // own so that the column stays narrow.
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(new QLabel(QStringLiteral("打印纸类型"), group));
    paperRow->addWidget(paperType_);
    paperRow->addStretch(1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("宽"), group));
    sizeRow->addWidget(paperWidth_);
    sizeRow->addWidget(new QLabel(QStringLiteral("高"), group));
    sizeRow->addWidget(paperHeight_);
    sizeRow->addSpacing(12);
    sizeRow->addWidget(portrait_);
    sizeRow->addWidget(landscape_);
    sizeRow->addStretch(1);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(new QLabel(QStringLiteral("页边距："), group));
    const EditField margins[] = {
        {kMarginLeft, "左", &printini::kPaperLeft, "marginLeftEdit"},
        {kMarginRight, "右", &printini::kPaperRight, "marginRightEdit"},
        {kMarginTop, "上", &printini::kPaperTop, "marginTopEdit"},
        {kMarginBottom, "下", &printini::kPaperBottom, "marginBottomEdit"},
        {kLineGap, "行距", &printini::kLinebyLine, "lineGapEdit"},
    };
    for (const EditField& margin : margins) {
        const QString label = QString::fromUtf8(margin.label);
        QLineEdit* edit = addEdit(margin, kNumberEditWidth);
        // The line gap gets extra space to set it apart from the four margins.
        if (margin.id == kLineGap) {
            marginRow->addSpacing(12);
        }
        marginRow->addWidget(new QLabel(label, group));
        marginRow->addWidget(edit);
    }
    marginRow->addStretch(1);

    QLineEdit* title = addEdit({kShopTitle, "门店信息", &printini::kCustomInfo, "shopTitleEdit"});
    QLineEdit* position = addEdit(
        {kTitlePosition, "位置:", &printini::kTitlePos, "titlePositionEdit"}, kNumberEditWidth);
    QLineEdit* greeting = addEdit({kGreeting, "小票问候语", &printini::kEndmsg, "greetingEdit"});

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("门店信息"), group));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(new QLabel(QStringLiteral("位置:"), group));
    titleRow->addWidget(position);
    auto* greetingRow = new QHBoxLayout;
    greetingRow->addWidget(new QLabel(QStringLiteral("小票问候语"), group));
    greetingRow->addWidget(greeting, 1);

    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(6);
    for (QHBoxLayout* row : {paperRow, sizeRow, marginRow, titleRow, greetingRow}) {
        layout->addLayout(row);
    }
    return group;
}

QGroupBox* CPrintSetDlg::buildElementGroup() {
    auto* group = new QGroupBox(QStringLiteral("打印内容"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(16);
    // Two columns, the receipt's upper half in the first: half the height of one list.
    constexpr int kRowsPerColumn = int(std::size(kElements) + 1) / 2;
    int index = 0;
    for (const Element& element : kElements) {
        // Element 10 (金额 优惠 应收) lands on row 10 % 9 = 1 and grid column 10 / 9 × 2 = 2, with its
        // font link in column 3.
        const int row = index % kRowsPerColumn;
        const int column = index / kRowsPerColumn * 2;
        ++index;
        const QString label = QString::fromUtf8(element.label);
        auto* check = new QCheckBox(label, group);
        SetControlId(check, element.checkId, QString::fromUtf8(element.objectName), label);
        // Set before toggled is connected, so loading the flag does not refresh the preview.
        check->setChecked(form_.shown(*element.flag));
        const printini::Key* flag = element.flag;
        connect(check, &QCheckBox::toggled, this, [this, flag](bool checked) {
            form_.setShown(*flag, checked);
            refreshPreview();
        });
        grid->addWidget(check, row, column);
        if (element.fontSlot > 0) {
            auto* link = new FontLinkLabel(QStringLiteral("A..."), group);
            SetControlId(link, element.fontLabelId,
                         QStringLiteral("fontLink%1").arg(element.fontSlot), link->text());
            link->setToolTip(QStringLiteral("字体"));
            const int slot = element.fontSlot;
            // Each link captures its own slot, so one chooseFont serves every element.
            connect(link, &FontLinkLabel::clicked, this, [this, slot] { chooseFont(slot); });
            grid->addWidget(link, row, column + 1, Qt::AlignRight);
        }
    }
    // The empty row under the last check boxes takes the spare height, keeping the boxes packed at
    // the top.
    grid->setRowStretch(kRowsPerColumn, 1);
    return group;
}

QGroupBox* CPrintSetDlg::buildColumnGroup() {
    static const EditField kColumnFields[] = {
        {1033, "加工类型：", &printini::kTypeWidth, "typeWidthEdit"},
        {1034, "品名：", &printini::kProductWidth, "productWidthEdit"},
        {1035, "数量：", &printini::kNumWidth, "quantityWidthEdit"},
        {1036, "面积：", &printini::kAreaWidth, "areaWidthEdit"},
        {1037, "单价：", &printini::kPriceWidth, "priceWidthEdit"},
        {1027, "输出费：", &printini::kShuchufeiWidth, "outputFeeWidthEdit"},
        {1028, "制作费：", &printini::kXiangcefeiWidth, "productionFeeWidthEdit"},
        {1038, "小计：", &printini::kTotalWidth, "subtotalWidthEdit"},
        {1039, "备注：", &printini::kBakupWidth, "remarkWidthEdit"},
    };
    auto* group = new QGroupBox(QStringLiteral("表格列宽设置(如果不想打印该列设置为0)"), this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int index = 0;
    for (const EditField& field : kColumnFields) {
        const QString label = QString::fromUtf8(field.label);
        QLineEdit* edit = addEdit(field, kNumberEditWidth);
        // Field 7 (小计) goes to row 7 / 5 = 1, columns 4 and 5.
        const int row = index / kColumnsPerRow;
        const int column = (index % kColumnsPerRow) * 2;
        grid->addWidget(new QLabel(label, group), row, column, Qt::AlignRight);
        grid->addWidget(edit, row, column + 1);
        ++index;
    }
    // An empty column after the five label and edit pairs takes the spare width, keeping the pairs
    // at the left.
    grid->setColumnStretch(kColumnsPerRow * 2, 1);
    return group;
}

void CPrintSetDlg::showPaper() {
    // Blocked so setting the index does not call choosePaperType back. The size edits are not
    // blocked: when their text changes, textChanged writes the shown value into form_.
    const QSignalBlocker blocker(paperType_);
    paperType_->setCurrentIndex(form_.paperType());
    paperWidth_->setText(ToQt(form_.text(printini::kPaperWidth)));
    paperHeight_->setText(ToQt(form_.text(printini::kPaperHeight)));
    // The size can be typed only when form_ says the chosen type allows it.
    paperWidth_->setEnabled(form_.paperSizeEditable());
    paperHeight_->setEnabled(form_.paperSizeEditable());
}

void CPrintSetDlg::choosePaperType(int type) {
    form_.choosePaperType(type);
    showPaper();
    // A preset may have fitted the column widths and the receipt printer's line to the paper.
    for (const auto& [key, edit] : edits_) {
        // Blocked so rewriting the text does not send it back into form_ through textChanged.
        const QSignalBlocker blocker(edit);
        edit->setText(ToQt(form_.text(*key)));
    }
    printerBox_->showForm();
    refreshPreview();
}

void CPrintSetDlg::chooseFont(int slot) {
    // The chooser starts from the element's font at the size the operator knows it by.
    const FontSpec font = ParseFontSpec(form_.fontText(slot), verticalDpi_, FontHeight::Character,
                                        printini::kFontKeys[size_t(slot - 1)].defaultValue);
    QFont initial = QPainterCanvas::ToQFont(font);
    // A height of 0 keeps the size ToQFont gave. Otherwise the sign is dropped: a height of -16 at
    // 96 dpi opens the chooser at 16 × 72 / 96 = 12 pt.
    if (verticalDpi_ > 0 && font.height != 0) {
        initial.setPointSizeF(std::abs(font.height) * 72.0 / verticalDpi_);
    }
    // The receipt names faces a Linux desktop may not have; the chooser shows the installed
    // face that stands in for it.
    initial.setFamily(QFontInfo(initial).family());
    const std::optional<QFont> chosen = fontPicker_(this, initial);
    // A cancelled chooser leaves form_ and the preview as they were.
    if (!chosen) {
        return;
    }
    // The parsed spec supplies the members the chooser does not offer.
    form_.setFontText(slot, FontTextOf(*chosen, font, verticalDpi_));
    refreshPreview();
}

void CPrintSetDlg::refreshPreview() {
    // The page is laid out at the DPI read from the canvas in the constructor.
    pane_->showPage(form_.preview(horizontalDpi_, verticalDpi_));
}

void CPrintSetDlg::openShopSetup() {
    // The set-up works on this dialog's form: it starts from what is entered here, saves it
    // all, and the dialog then shows what it changed.
    CShopSetupDlg dialog(dataFolder_, prompter_, form_, shopSetupBackupAllowed_, this);
    // If the set-up is not accepted, nothing here is redrawn.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    showPaper();
    // The same refresh as after a paper type change: every tracked edit, the printer box and the
    // preview show form_ again, with each edit's signals blocked.
    for (const auto& [key, edit] : edits_) {
        const QSignalBlocker blocker(edit);
        edit->setText(ToQt(form_.text(*key)));
    }
    printerBox_->showForm();
    refreshPreview();
}

void CPrintSetDlg::confirm() {
    if (!form_.save()) {
        // Nothing the operator entered is lost: the dialog stays open.
        prompter_.tell(kTitleHint, kSaveFailedMessage);
        return;
    }
    // accept() runs only after save() reports success.
    accept();
}

}  // namespace fotodesk::ui
