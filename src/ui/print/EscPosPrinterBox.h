#pragma once

#include <QGroupBox>

#include "print/PrintSettingsForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace fotodesk::ui {

// The print settings dialog's group "小票打印机": whether receipts go through the printer
// dialog or straight to an ESC/POS printer, and that printer's connection, line width, cut,
// cash drawer and how it confirms a receipt. It edits the form's receipt printer section.
class EscPosPrinterBox : public QGroupBox {
    Q_OBJECT
public:
    enum ControlIds {
        kMode = 1080,
        kConnection = 1081,
        kDevice = 1082,
        kColumns = 1083,
        kCut = 1084,
        kCashDrawer = 1085,
        kConfirmation = 1086,
    };

    EscPosPrinterBox(PrintSettingsForm& form, QWidget* parent = nullptr);

    // Shows the form's values again (after a paper type set the characters a line).
    void showForm();

private:
    QComboBox* addChoice(int id, const char* objectName, const char* label,
                         const QStringList& items, const printini::Key& key);
    void showDevicePrompt();
    void enableFields();

    PrintSettingsForm& form_;
    QComboBox* mode_ = nullptr;
    QComboBox* connection_ = nullptr;
    QLineEdit* device_ = nullptr;
    QComboBox* columns_ = nullptr;
    QComboBox* cut_ = nullptr;
    QComboBox* drawer_ = nullptr;
    QComboBox* confirmation_ = nullptr;
    QList<QWidget*> printerFields_;
};

}  // namespace fotodesk::ui
