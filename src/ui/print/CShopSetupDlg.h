#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "common/DataFolder.h"
#include "common/Prompter.h"
#include "print/PrintOrderReceipt.h"
#include "print/PrintSettingsForm.h"
#include "print/ShopSetup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace fotodesk::ui {

class EscPosPrinterBox;

// "开店设置": the shop's name on its receipts, the receipt paper, the receipt printer (the
// print settings dialog's own group), a trial receipt, and the daily backup. Offered after
// the first login and from the print settings dialog. "保存" writes it all; "跳过" changes
// nothing and the set-up is not offered at start again.
class CShopSetupDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "开店设置";
    static constexpr const char* kIntroText =
        "欢迎使用！请填写店名并选择小票纸和打印机。\n这些以后都可以在“打印设置”中修改。";
    static constexpr const char* kBackupText = "每天自动备份数据（每次退出软件时备份到 %s）";
    static constexpr const char* kTestPrintFailedMessage = "测试小票没有打印出来：%s";

    enum ControlIds {
        kShopName = 1301,
        kPaper = 1302,
        kTestPrint = 1303,
        kDailyBackup = 1304,
        kIntro = 1305,
        kSave = 1,
        kSkip = 2,
    };

    // Prints the trial receipt through the print.ini of the folder given.
    using TestPrinter =
        std::function<PrintResult(QWidget* owner, const DataFolder& data, const ReceiptData&)>;

    // At start: on the data folder's print.ini.
    CShopSetupDlg(const DataFolder& dataFolder, Prompter& prompter, bool mayChangeBackup,
                  QWidget* parent = nullptr);
    // From the print settings dialog: on its form, which keeps what was entered there and
    // gets back what it held when the set-up is skipped.
    CShopSetupDlg(const DataFolder& dataFolder, Prompter& prompter, PrintSettingsForm& form,
                  bool mayChangeBackup, QWidget* parent = nullptr);
    ~CShopSetupDlg() override;

    // Replaces the printing of the trial receipt (tests print into a PDF).
    void setTestPrinter(TestPrinter printer) { testPrinter_ = std::move(printer); }

    void reject() override;

private:
    void build(bool mayChangeBackup);
    void choosePaper(int index);
    void testPrint();
    void save();

    DataFolder data_;
    Prompter& prompter_;
    std::unique_ptr<PrintSettingsForm> ownForm_;
    PrintSettingsForm& form_;
    const PrintSettingsForm before_;
    ShopSetup setup_;
    TestPrinter testPrinter_;
    // What the controls hold, kept by their change signals.
    ShopSetup::Answers answers_;
    QLineEdit* name_ = nullptr;
    QComboBox* paper_ = nullptr;
    QCheckBox* backup_ = nullptr;
    EscPosPrinterBox* printerBox_ = nullptr;
};

}  // namespace fotodesk::ui
