#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CallbackReceiptPrinter.h"
#include "common/DataFolder.h"
#include "legacy/LegacyReaderProcess.h"
#include "order/OrderLine.h"
#include "print/ReceiptData.h"
#include "users/OperatorLogin.h"
#include "users/RightsSet.h"

namespace fotodesk {
class Clock;
class Database;
class OrderDesk;
class Prompter;
class SingleInstance;
}  // namespace fotodesk

namespace fotodesk::ui {

class CashierPanel;
class CManualWnd;
class CataloguePanel;
class ConsolePanel;
class MainToolBar;
class OrderListPanel;

// The main window: the counter and cash desk, open for the whole run. It owns the database
// connection, the logged-in operator and the order desk; every other window opens from it.
class COrderDlg : public QDialog {
    Q_OBJECT
public:
    // The title is the program's name and the version the build was made as (project()
    // in CMakeLists.txt): "明图影楼冲印开单软件 V2.81".
    static constexpr const char* kTitle = "明图影楼冲印开单软件 V" FOTODESK_VERSION;
    static constexpr const char* kExitQuestion = "是否退出本软件？";
    static constexpr const char* kUnsavedQuestion = "当前单据尚未保存，确定退出吗？";
    static constexpr const char* kAboutEntry = "关于 fotodesk(&A)...";
    // The size the window's layout is designed around; it is shown maximised.
    static constexpr int kDesignedWidth = 1180;
    static constexpr int kDesignedHeight = 720;

    COrderDlg(DataFolder dataFolder, Prompter& prompter, Clock& clock, QWidget* parent = nullptr);
    ~COrderDlg() override;

    // Connects, upgrades the schema, loads the customers and the catalogue, asks the operator
    // to log in and shows the window maximised. False when the login failed or was cancelled:
    // the program then ends without the exit question.
    bool initialise();

    // The reader that imports the Access file of an older installation found as mydb.mdb at
    // start; the one beside the executable unless set.
    void setLegacyReader(LegacyReaderProcess reader) { legacyReader_ = std::move(reader); }

    // Asks the operator for a folder, starting at the given one; nothing when cancelled. Used
    // at start when the data folder lost its database (tests hand a folder directly).
    using FolderPicker =
        std::function<std::optional<std::filesystem::path>(QWidget*, const std::filesystem::path&)>;
    void setFolderPicker(FolderPicker picker) { folderPicker_ = std::move(picker); }

    // The open database, or nothing when the connection failed.
    Database* database() const { return db_.get(); }
    Prompter& prompter() const { return prompter_; }
    Clock& clock() const { return clock_; }
    // The folder the program works on: the one it was started on, or the one the operator
    // chose at start when that had no database.
    const DataFolder& dataFolder() const { return dataFolder_; }
    const Operator& currentOperator() const { return operator_; }
    // The order taking state (catalogue, order lines, cash desk, customer), or nothing when
    // the connection failed.
    OrderDesk* desk() const { return desk_.get(); }

    // The customer the catalogue and the balance belong to, and whether that customer has
    // prices of its own (the area dialogs choose their per-square-metre prices by it).
    std::string currentCustomer() const;
    bool customerHasOwnPrices() const;

    // Tests a right of the logged-in operator; without it, tells the operator so.
    bool checkRight(Right right);

    MainToolBar* toolBar() const { return toolBar_; }
    CashierPanel* cashierPanel() const { return cashier_; }

    // Runs the command of a tool bar button, as a click does.
    void runCommand(int id);

    // Appends lines made by another dialog (area scan, measured pieces, photo selection) to
    // the order; they are never merged. Shows the last line and recomputes the totals.
    void appendOrderLines(const std::vector<OrderLine>& lines);

    // After the customer records dialog: the customer box is refilled with its text kept,
    // and the prices, catalogue, balance and debt of that name are shown; the order stays.
    void afterCustomerRecords(const std::vector<std::pair<std::string, std::string>>& renames = {});
    // After the service price list dialog: the catalogue of the current business type again.
    void afterServicePrices();
    // After the customer search: a found name becomes the customer (the order is cleared);
    // an empty name changes nothing.
    void selectFoundCustomer(const std::string& name);

    // The print job that the receipts after "保存" and "只打印小票" go to.
    void setReceiptPrintJob(CallbackReceiptPrinter::PrintJob job) {
        receiptPrinter_.setJob(std::move(job));
    }

    // Shows the whole state of the order desk in the panels.
    void showDesk();

    // Closes the connection, as a restore of the database file needs; the window then works
    // as after a failed connection.
    void closeDatabase();
    // Ends the window without the exit question (after a restore).
    void endWithoutQuestion();

signals:
    // A tool bar command whose right was granted and that opens another window.
    void toolCommandAccepted(int id);
    // Buttons whose dialogs are opened by their own features.
    void scanAreaRequested();
    void photoPickRequested();
    void irregularAreaRequested();
    void findCustomerRequested();
    void exportOrderListRequested();
    // The shop's first set-up after the login changed print.ini.
    void printSettingsChanged();

public slots:
    void showAbout();
    // The shop's manual (F1), beside the counter.
    void showManual();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // True when no unsaved order is on screen or the operator agrees to lose it.
    bool mayLoseOrder();
    // The question before the program ends: the unsaved order's, else the exit question.
    bool confirmLeaving();
    void addShortcuts();
    void buildLayout();
    void connectPanels();
    bool connectDatabase();
    // False when the program is to end: the operator declined a database for the folder.
    bool offerMissingDatabase();
    bool login();
    void offerShopSetup();
    void changePassword();

    void changeCustomer(const QString& name);
    void addService(int row);
    void saveOrder();
    void printOnly();

    void showCatalogue();
    void showServices();
    void showOrder();
    void showCashier();
    void showCounter();

    DataFolder dataFolder_;
    Prompter& prompter_;
    Clock& clock_;
    LegacyReaderProcess legacyReader_ = LegacyReaderProcess::BesideExecutable();
    FolderPicker folderPicker_;
    // The lock of a folder created or chosen at start, which the start's own lock does not
    // guard.
    std::unique_ptr<SingleInstance> folderLock_;
    bool endAtStart_ = false;
    std::unique_ptr<Database> db_;
    std::unique_ptr<OrderDesk> desk_;
    Operator operator_;
    bool closeWithoutQuestion_ = false;
    CallbackReceiptPrinter receiptPrinter_;

    MainToolBar* toolBar_;
    CataloguePanel* catalogue_;
    ConsolePanel* console_;
    OrderListPanel* orderList_;
    CashierPanel* cashier_;
    CManualWnd* manual_ = nullptr;
};

}  // namespace fotodesk::ui
