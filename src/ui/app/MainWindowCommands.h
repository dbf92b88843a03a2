#pragma once

#include <QObject>
#include <string>

#include "history/ExportFileChooser.h"
#include "users/OperatorLogin.h"

namespace fotodesk::ui {

class COrderDlg;

// Opens the windows behind the main window's buttons and hands their results back to it:
// the price lists, customers, history, operators, backup, the area and photo dialogs, the
// customer search, the spreadsheet export and the printing of receipts.
class MainWindowCommands : public QObject {
    Q_OBJECT
public:
    explicit MainWindowCommands(COrderDlg& window);

    // Replaces the save dialog of the spreadsheet exports, here and in the history, report and
    // audit log windows (tests answer with a path, or empty to cancel).
    void setExportFileChooser(ExportFileChooser chooser) { exportChooser_ = std::move(chooser); }

private:
    void runToolCommand(int id);
    void openServicePrices();
    void openAreaPrices();
    void openPrintSettings();
    void openCustomers();
    void openHistory();
    void openUserRights();
    void openBackup();
    void openCashDrawer();
    // The drawer button is there while print.ini sets up a cash drawer.
    void showDrawerButton();
    void openShiftClose();
    void openAuditLog();
    void findCustomer();
    void scanArea();
    void measureIrregularArea();
    void pickPhotos();
    void exportOrderList();

    // The order window's database; tells the operator when there is no connection.
    bool connected();
    // The logged-in operator under the name the account has now: renaming the own account in
    // 权限设置 moves the connection to the new name. Needs a connection.
    Operator loggedIn() const;
    void tellPrintFailed(const std::string& reason);

    COrderDlg& window_;
    ExportFileChooser exportChooser_ = ChooseExportFile;
};

}  // namespace fotodesk::ui
