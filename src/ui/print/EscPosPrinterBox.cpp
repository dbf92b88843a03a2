/*
 * Edits the receipt printer section of a PrintSettingsForm shared with its dialog. Each choice
 * writes its combo index as text to its key when changed, the device edit writes its trimmed text
 * and the line-width combo writes the count held in its item data. showForm reads the form's
 * parsed settings, writes them back as numbers, rebuilds the line-width list and selects every
 * control; the mode decides which fields are enabled and the connection decides the device field's
 * example.
 */
#include "EscPosPrinterBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "common/ControlId.h"
#include "common/NumberText.h"
#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// What the device field holds for each connection, as an example.
const char* const kDeviceExamples[] = {"CUPS队列名，如 POS58", "设备文件，如 /dev/usb/lp0",
                                       "地址:端口，如 192.168.1.100:9100"};

// The characters a line the list offers; a file may hold another count, which is then added.
constexpr int kListedColumns[] = {32, 48};

}  // namespace

// Write handlers are attached as each control is made, before showForm selects the stored values.
EscPosPrinterBox::EscPosPrinterBox(PrintSettingsForm& form, QWidget* parent)
    : QGroupBox(QStringLiteral("小票打印机"), parent), form_(form) {
    setObjectName(QStringLiteral("escPosPrinterBox"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    mode_ = addChoice(kMode, "printerModeCombo", "打印方式",
                      {QStringLiteral("系统打印机（打印对话框）"), QStringLiteral("ESC/POS")},
                      printini::kEscPosMode);
    connection_ = addChoice(
        kConnection, "connectionCombo", "连接方式",
        {QStringLiteral("CUPS打印队列"), QStringLiteral("设备文件"), QStringLiteral("网络打印机")},
        printini::kEscPosConnection);

    // Filled before its change signal is connected, so showing the stored text writes nothing;
    // spaces around the text are left out of the form though the edit still shows them.
    device_ = new QLineEdit(ToQt(form_.escPosText(printini::kEscPosDevice)), this);
    SetControlId(device_, kDevice, QStringLiteral("deviceEdit"), QStringLiteral("打印机"));
    connect(device_, &QLineEdit::textChanged, this, [this](const QString& text) {
        form_.setEscPosText(printini::kEscPosDevice, FromQt(text.trimmed()));
    });

    columns_ = new QComboBox(this);
    SetControlId(columns_, kColumns, QStringLiteral("columnsCombo"), QStringLiteral("每行字数"));
    connect(columns_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The list is cleared and refilled in showForm, which reports -1 while empty.
        if (index >= 0) {
            form_.setEscPosText(printini::kEscPosColumns,
                                FromQt(columns_->itemData(index).toString()));
        }
    });
    cut_ = addChoice(kCut, "cutCombo", "切纸",
                     {QStringLiteral("不切纸"), QStringLiteral("全切"), QStringLiteral("半切")},
                     printini::kEscPosCut);
    drawer_ = addChoice(kCashDrawer, "cashDrawerCombo", "钱箱",
                        {QStringLiteral("不接钱箱"), QStringLiteral("接口1（引脚2）"),
                         QStringLiteral("接口2（引脚5）")},
                        printini::kEscPosCashDrawer);
    confirmation_ = addChoice(
        kConfirmation, "confirmationCombo", "打印确认",
        {QStringLiteral("等打印机读完并断开连接"), QStringLiteral("查询打印机状态（DLE EOT）")},
        printini::kEscPosStatusQuery);

    auto* deviceLabel = new QLabel(QStringLiteral("打印机"), this);
    auto* columnsLabel = new QLabel(QStringLiteral("每行字数"), this);
    auto* connectionLabel = new QLabel(QStringLiteral("连接方式"), this);
    auto* cutLabel = new QLabel(QStringLiteral("切纸"), this);
    auto* drawerLabel = new QLabel(QStringLiteral("钱箱"), this);
    auto* confirmationLabel = new QLabel(QStringLiteral("打印确认"), this);
    grid->addWidget(new QLabel(QStringLiteral("打印方式"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(mode_, 0, 1);
    grid->addWidget(connectionLabel, 0, 2, Qt::AlignRight);
    grid->addWidget(connection_, 0, 3);
    grid->addWidget(deviceLabel, 0, 4, Qt::AlignRight);
    grid->addWidget(device_, 0, 5);
    grid->addWidget(columnsLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(columns_, 1, 1);
    grid->addWidget(cutLabel, 1, 2, Qt::AlignRight);
    grid->addWidget(cut_, 1, 3);
    grid->addWidget(drawerLabel, 1, 4, Qt::AlignRight);
    grid->addWidget(drawer_, 1, 5);
    grid->addWidget(confirmationLabel, 2, 0, Qt::AlignRight);
    // The confirmation choice spans three grid columns for its longer texts.
    grid->addWidget(confirmation_, 2, 1, 1, 3);
    grid->setColumnStretch(5, 1);
    device_->setMinimumWidth(220);
    // Every control and label except the mode's, enabled only in ESC/POS mode.
    printerFields_ = {connection_, device_,       columns_,        cut_,
                      drawer_,     confirmation_, deviceLabel,     columnsLabel,
                      cutLabel,    drawerLabel,   connectionLabel, confirmationLabel};

    connect(mode_, &QComboBox::currentIndexChanged, this, &EscPosPrinterBox::enableFields);
    connect(connection_, &QComboBox::currentIndexChanged, this,
            &EscPosPrinterBox::showDevicePrompt);
    // A fresh combo already sits at index 0, so selecting 0 emits no change; showForm therefore
    // writes the form and calls the prompt and enabling itself.
    showForm();
}

QComboBox* EscPosPrinterBox::addChoice(int id, const char* objectName, const char* label,
                                       const QStringList& items, const printini::Key& key) {
    auto* combo = new QComboBox(this);
    SetControlId(combo, id, QString::fromUtf8(objectName), QString::fromUtf8(label));
    combo->addItems(items);
    // The handler keeps the key's address, so the key must outlive the box.
    const printini::Key* stored = &key;
    connect(combo, &QComboBox::currentIndexChanged, this, [this, stored](int index) {
        if (index >= 0) {
            // The stored value is the item's position, so the item order is the stored numbering:
            // choosing "半切" stores 2.
            form_.setEscPosText(*stored, FormatInt(index));
        }
    });
    return combo;
}

void EscPosPrinterBox::showForm() {
    // Each control shows the value that printing uses: a stored value out of range shows, and
    // is saved as, its default.
    const EscPosSettings printer = form_.escPos();
    // A stored value that printing reads as out of range becomes its default in the form here,
    // before any control is selected.
    form_.setEscPosText(printini::kEscPosMode, FormatInt(int(printer.mode)));
    form_.setEscPosText(printini::kEscPosConnection, FormatInt(int(printer.connection)));
    form_.setEscPosText(printini::kEscPosColumns, FormatInt(printer.columns));
    form_.setEscPosText(printini::kEscPosCut, FormatInt(int(printer.cut)));
    form_.setEscPosText(printini::kEscPosCashDrawer, FormatInt(int(printer.drawer)));
    form_.setEscPosText(printini::kEscPosStatusQuery, FormatInt(int(printer.confirmation)));
    {
        // Blocked so clearing and refilling do not write a passing count; the form already holds
        // the right one.
        const QSignalBlocker blocker(columns_);
        columns_->clear();
        for (int count : kListedColumns) {
            columns_->addItem(QString::number(count), QString::number(count));
        }
        // A count not listed is added after the two listed ones: 42 gives 32, 48, 42 and selects
        // the third.
        if (columns_->findData(QString::number(printer.columns)) < 0) {
            columns_->addItem(QString::number(printer.columns), QString::number(printer.columns));
        }
        columns_->setCurrentIndex(columns_->findData(QString::number(printer.columns)));
    }
    mode_->setCurrentIndex(int(printer.mode));
    connection_->setCurrentIndex(int(printer.connection));
    cut_->setCurrentIndex(int(printer.cut));
    drawer_->setCurrentIndex(int(printer.drawer));
    confirmation_->setCurrentIndex(int(printer.confirmation));
    showDevicePrompt();
    enableFields();
}

void EscPosPrinterBox::showDevicePrompt() {
    // With no selection the index is -1, which the clamp maps to the first example.
    const int index = std::clamp(connection_->currentIndex(), 0, 2);
    device_->setPlaceholderText(QString::fromUtf8(kDeviceExamples[index]));
}

void EscPosPrinterBox::enableFields() {
    // The combo index is the mode's own value, so the items must follow ReceiptPrinterMode's
    // order.
    const bool escPos = mode_->currentIndex() == int(ReceiptPrinterMode::EscPos);
    for (QWidget* field : printerFields_) {
        field->setEnabled(escPos);
    }
}

}  // namespace fotodesk::ui
