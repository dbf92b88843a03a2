/*
 * Connects the order window's signals to handlers that open the matching dialog over it. Each
 * dialog lives on the stack for one exec() call, and its results go back through the window's
 * after-, append- and select- methods. Most handlers first check for a database connection and
 * tell the operator when there is none; print settings, backup, the cash drawer and the export do
 * without it. Receipts print through closures given to the window and the dialogs. The object is a
 * Qt child of the window and keeps a reference to it, so it goes when the window does.
 */
#include "MainWindowCommands.h"

#include <QApplication>
#include <QToolButton>
#include <stdexcept>

#include "area/CIrregularAreaDlg.h"
#include "area/CScanAreaDlg.h"
#include "audit/CAuditLogDlg.h"
#include "backup/CBackupDlg.h"
#include "common/OpenWithDesktop.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "customer/CCustomerDlg.h"
#include "customer/CFindCustomerDlg.h"
#include "data/Database.h"
#include "history/CHistoryDlg.h"
#include "history/SpreadsheetExport.h"
#include "order/COrderDlg.h"
#include "order/MainToolBar.h"
#include "order/OrderDesk.h"
#include "photo/CPhotoPickDlg.h"
#include "pricelist/CAreaPriceDlg.h"
#include "pricelist/CServicePriceDlg.h"
#include "print/CPrintSetDlg.h"
#include "print/EscPosPrinter.h"
#include "print/MakeReprintReceipt.h"
#include "print/PrintClosingSlip.h"
#include "print/PrintDepositReceipt.h"
#include "print/PrintOrderReceipt.h"
#include "till/CShiftCloseDlg.h"
#include "users/CUserRightsDlg.h"

namespace fotodesk::ui {
namespace {

constexpr const char* kDrawerFailedMessage = "钱箱打开失败：";

// The printer dialog opens over whichever window asked for the print.
QWidget* PrintOwner(QWidget* fallback) {
    // An open modal dialog, such as the history window asking for a reprint, owns the printer
    // dialog; with none, the fallback does.
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : fallback;
}

}  // namespace

MainWindowCommands::MainWindowCommands(COrderDlg& window) : QObject(&window), window_(window) {
    // Tool-bar ids arrive through toolCommandAccepted and are dispatched by runToolCommand; each
    // other signal maps onto one handler.
    connect(&window_, &COrderDlg::toolCommandAccepted, this, &MainWindowCommands::runToolCommand);
    connect(&window_, &COrderDlg::findCustomerRequested, this, &MainWindowCommands::findCustomer);
    connect(&window_, &COrderDlg::scanAreaRequested, this, &MainWindowCommands::scanArea);
    connect(&window_, &COrderDlg::irregularAreaRequested, this,
            &MainWindowCommands::measureIrregularArea);
    connect(&window_, &COrderDlg::photoPickRequested, this, &MainWindowCommands::pickPhotos);
    connect(&window_, &COrderDlg::exportOrderListRequested, this,
            &MainWindowCommands::exportOrderList);
    connect(&window_, &COrderDlg::printSettingsChanged, this,
            &MainWindowCommands::showDrawerButton);

    // The order is stored before it prints, so a refused job loses nothing; the operator is
    // told and can print it again from the history. A receipt that may be incomplete is told
    // in its own words, which are not those of a failure.
    window_.setReceiptPrintJob([this](const ReceiptData& receipt) {
        const PrintResult result =
            PrintOrderReceipt(PrintOwner(&window_), window_.dataFolder(), receipt);
        if (result.outcome == PrintOutcome::Failed) {
            // A failed print throws, so the window's caller of the job sees the failure with the
            // printer's reason. An incomplete receipt is only reported to the operator and does
            // not throw.
            throw std::runtime_error(result.reason);
        }
        if (result.outcome == PrintOutcome::Incomplete) {
            window_.prompter().tell(kTitleHint, result.reason);
        }
    });
    showDrawerButton();
}

void MainWindowCommands::tellPrintFailed(const std::string& reason) {
    // The reason follows the shared print-failed message, e.g. kPrinterRefusedReason when a
    // deposit receipt or closing slip fails.
    window_.prompter().tell(kTitleHint, std::string(OrderDesk::kPrintFailedMessage) + reason);
}

bool MainWindowCommands::connected() {
    // Each handler that dereferences database() passes this check first; a null pointer means no
    // connection, and the operator gets the connect-failed message.
    if (window_.database() == nullptr) {
        window_.prompter().tell(kTitleApplication, Database::kConnectFailedMessage);
        return false;
    }
    return true;
}

Operator MainWindowCommands::loggedIn() const {
    Operator op = window_.currentOperator();
    // Only the login name is refreshed through OperatorLogin; the rights come unchanged from the
    // window's current operator. The database is dereferenced here, so callers must have passed
    // connected().
    op.loginName = OperatorLogin(*window_.database(), window_.prompter()).presentName(op.loginName);
    return op;
}

void MainWindowCommands::runToolCommand(int id) {
    switch (id) {
        case MainToolBar::kServicePrices:
            openServicePrices();
            break;
        case MainToolBar::kAreaPrices:
            openAreaPrices();
            break;
        case MainToolBar::kPrintSettings:
            openPrintSettings();
            break;
        case MainToolBar::kCustomers:
            openCustomers();
            break;
        case MainToolBar::kHistory:
            openHistory();
            break;
        case MainToolBar::kUserRights:
            openUserRights();
            break;
        case MainToolBar::kBackup:
            openBackup();
            break;
        case MainToolBar::kOpenDrawer:
            openCashDrawer();
            break;
        case MainToolBar::kShiftClose:
            openShiftClose();
            break;
        case MainToolBar::kAuditLog:
            openAuditLog();
            break;
        default:
            break;
    }
}

void MainWindowCommands::openServicePrices() {
    if (!connected()) {
        return;
    }
    CServicePriceDlg dialog(*window_.database(), window_.prompter(), &window_);
    dialog.exec();
    // Runs after every visit to the price list, whether or not anything was changed.
    window_.afterServicePrices();
}

void MainWindowCommands::openAreaPrices() {
    if (!connected()) {
        return;
    }
    CAreaPriceDlg dialog(*window_.database(), window_.prompter(), &window_);
    dialog.exec();
}

void MainWindowCommands::openPrintSettings() {
    CPrintSetDlg dialog(window_.dataFolder(), window_.prompter(), &window_);
    // The shop-setup backup in the print settings is allowed only to an operator holding the
    // BackupRestore right.
    dialog.setShopSetupBackupAllowed(window_.currentOperator().rights.has(Right::BackupRestore));
    dialog.exec();
    // The print settings may have added or removed the cash drawer, so the button's visibility is
    // recomputed.
    showDrawerButton();
}

void MainWindowCommands::showDrawerButton() {
    const bool drawer =
        EscPosSettings::Load(window_.dataFolder().printSettings()).drawerConfigured();
    window_.toolBar()->button(MainToolBar::kOpenDrawer)->setVisible(drawer);
}

void MainWindowCommands::openCashDrawer() {
    try {
        OpenCashDrawer(window_.dataFolder().printSettings());
    } catch (const EscPosError& e) {
        window_.prompter().tell(kTitleHint, std::string(kDrawerFailedMessage) + e.what());
    }
}

void MainWindowCommands::openCustomers() {
    if (!connected()) {
        return;
    }
    auto printReceipt = [this](const DepositReceiptData& receipt) {
        // A deposit receipt reports only an outcome, so a failure is told with the general refused
        // reason.
        if (PrintDepositReceipt(PrintOwner(&window_), window_.dataFolder(), receipt) ==
            PrintOutcome::Failed) {
            tellPrintFailed(kPrinterRefusedReason);
        }
    };
    // The operator is fetched before the dialog opens, so the dialog gets the login name as it is
    // now.
    const Operator op = loggedIn();
    CCustomerDlg dialog(*window_.database(), window_.prompter(), window_.clock(), op.rights,
                        op.loginName, printReceipt, &window_);
    dialog.exec();
    // Customer renames made in the dialog are handed back to the window.
    window_.afterCustomerRecords(dialog.renames());
}

void MainWindowCommands::openHistory() {
    if (!connected()) {
        return;
    }
    auto reprint = [this](const StoredOrderCells& order) {
        // A reprint rebuilds receipt data from the stored order. Its outcomes are handled as for a
        // new receipt, except that a failure is told to the operator rather than thrown.
        const PrintResult result = PrintOrderReceipt(PrintOwner(&window_), window_.dataFolder(),
                                                     MakeReprintReceipt(order));
        if (result.outcome == PrintOutcome::Failed) {
            tellPrintFailed(result.reason);
        } else if (result.outcome == PrintOutcome::Incomplete) {
            window_.prompter().tell(kTitleHint, result.reason);
        }
    };
    CHistoryDlg dialog(*window_.database(), window_.dataFolder(), window_.currentOperator().rights,
                       window_.prompter(), window_.clock(), reprint, {}, &window_);
    // Passing the chooser on lets a replaced save dialog reach the history window's exports too.
    dialog.setExportFileChooser(exportChooser_);
    dialog.exec();
}

void MainWindowCommands::openUserRights() {
    if (!connected()) {
        return;
    }
    CUserRightsDlg dialog(*window_.database(), window_.prompter(), loggedIn().loginName, &window_);
    dialog.exec();
}

void MainWindowCommands::openBackup() {
    CBackupDlg dialog(
        window_.dataFolder(), window_.prompter(), window_.clock(),
        [this] { window_.closeDatabase(); }, &window_);
    if (window_.database() != nullptr) {
        dialog.setActor(window_.database()->actor());
    }
    // kEndProgram from the backup dialog ends the program without asking the operator.
    if (dialog.exec() == CBackupDlg::kEndProgram) {
        window_.endWithoutQuestion();
    }
}

void MainWindowCommands::openShiftClose() {
    if (!connected()) {
        return;
    }
    auto printSlip = [this](const ShiftCloseRecord& close) {
        if (PrintClosingSlip(PrintOwner(&window_), window_.dataFolder(), close) ==
            PrintOutcome::Failed) {
            tellPrintFailed(kPrinterRefusedReason);
        }
    };
    CShiftCloseDlg dialog(*window_.database(), window_.prompter(), window_.clock(), loggedIn(),
                          printSlip, &window_);
    dialog.exec();
}

void MainWindowCommands::openAuditLog() {
    if (!connected()) {
        return;
    }
    CAuditLogDlg dialog(*window_.database(), window_.dataFolder(), window_.prompter(),
                        window_.clock(), {}, &window_);
    dialog.setExportFileChooser(exportChooser_);
    dialog.exec();
}

void MainWindowCommands::findCustomer() {
    if (!connected()) {
        return;
    }
    CFindCustomerDlg dialog(*window_.database(), window_.prompter(), &window_);
    if (dialog.exec() == QDialog::Accepted) {
        window_.selectFoundCustomer(dialog.customerName());
    }
}

void MainWindowCommands::scanArea() {
    if (!connected()) {
        return;
    }
    CScanAreaDlg dialog(*window_.database(), window_.prompter(), window_.dataFolder(),
                        window_.currentCustomer(), window_.customerHasOwnPrices(), &window_);
    dialog.exec();
    // Lines are appended after every exec, accepted or not, so the dialog's lines() alone decides
    // what is added.
    window_.appendOrderLines(dialog.lines());
}

void MainWindowCommands::measureIrregularArea() {
    if (!connected()) {
        return;
    }
    CIrregularAreaDlg dialog(*window_.database(), window_.prompter(), window_.currentCustomer(),
                             window_.customerHasOwnPrices(), &window_);
    dialog.exec();
    window_.appendOrderLines(dialog.lines());
}

void MainWindowCommands::pickPhotos() {
    if (!connected()) {
        return;
    }
    CPhotoPickDlg dialog(*window_.database(), window_.prompter(), window_.clock(),
                         window_.dataFolder(), window_.currentCustomer(),
                         window_.customerHasOwnPrices(), &window_);
    dialog.exec();
    window_.appendOrderLines(dialog.orderLines());
}

void MainWindowCommands::exportOrderList() {
    // The export needs the order desk, not a database; without a desk nothing happens.
    if (window_.desk() == nullptr) {
        return;
    }
    // The exporter starts from the data folder, opens its file with the desktop, and asks for the
    // file through the chooser, which may have been replaced.
    SpreadsheetExport exporter(window_.dataFolder().folder(), window_.prompter(), OpenWithDesktop);
    exporter.setFileChooser(ExportFileChoice(exportChooser_, &window_));
    exporter.exportOrderLines(window_.desk()->sheet().lines());
}

}  // namespace fotodesk::ui
