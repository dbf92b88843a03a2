/*
 * Builds the main counter window and drives it. The constructor lays out the tool bar, catalogue,
 * console, order list and cashier panels and wires their signals; initialise() then connects the
 * database (offering a missing database or an older import first), upgrades the schema, starts an
 * OrderDesk and asks for a login. Each panel signal becomes a call on the desk, followed by one of
 * the show methods, which copy the desk's state back into the panels; until the desk exists, panel
 * edits change nothing. Tool bar commands are checked against the operator's rights before they
 * run or are emitted. Closing, Esc and exit share one confirmation, and closeWithoutQuestion_
 * keeps a confirmed exit from being asked again.
 */
#include "COrderDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/CAboutDlg.h"
#include "app/CManualWnd.h"
#include "app/CMissingDatabaseDlg.h"
#include "common/AppSettings.h"
#include "common/ControlId.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "common/SingleInstance.h"
#include "data/Database.h"
#include "data/ShopDatabase.h"
#include "legacy/LegacyStartOffer.h"
#include "order/CashierPanel.h"
#include "order/CataloguePanel.h"
#include "order/ConsolePanel.h"
#include "order/DeskGrid.h"
#include "order/MainToolBar.h"
#include "order/OrderDesk.h"
#include "order/OrderListPanel.h"
#include "print/CShopSetupDlg.h"
#include "print/ShopSetup.h"
#include "schema/MissingDatabaseStart.h"
#include "schema/SchemaUpgrade.h"
#include "users/CChangePswDlg.h"
#include "users/CLoginDlg.h"

namespace fotodesk::ui {
namespace {

// Separator lines: under the tool bar, around the console, and left of the cashier panel.
constexpr int kToolBarSeparator = 1088;
constexpr int kCatalogueSeparator = 1086;
constexpr int kConsoleSeparator = 1078;
constexpr int kCashierSeparator = 1087;

// Fixed pixel width of the cashier column; the left column, added with stretch 1, takes all
// remaining width.
constexpr int kCashierWidth = 300;
// Ten services fit the list without scrolling; growing windows give their height to the
// order list.
constexpr int kServiceListHeight = 22 + 10 * DeskGrid::kRowHeight + 4;

// The right that each guarded tool bar command tests.
std::optional<Right> RightOfCommand(int id) {
    // Commands not listed, such as the password change and exit, need no right and run for any
    // operator.
    switch (id) {
        case MainToolBar::kServicePrices:
            return Right::ServicePrices;
        case MainToolBar::kAreaPrices:
            return Right::AreaPrices;
        case MainToolBar::kPrintSettings:
            return Right::PrintSettings;
        case MainToolBar::kCustomers:
            return Right::CustomerRecords;
        case MainToolBar::kHistory:
            return Right::History;
        case MainToolBar::kUserRights:
        // The user rights and the audit log both demand the administrator right.
        case MainToolBar::kAuditLog:
            return Right::Administrator;
        case MainToolBar::kBackup:
            return Right::BackupRestore;
        case MainToolBar::kOpenDrawer:
            return Right::OpenCashDrawer;
        default:
            return std::nullopt;
    }
}

// getExistingDirectory gives an empty text on cancel, which is turned into nothing here.
std::optional<std::filesystem::path> PickFolderOnDesktop(QWidget* parent,
                                                         const std::filesystem::path& start) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("选择数据文件夹"), ToQt(start.string()));
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(FromQt(folder));
}

// The start's questions about a folder without its database, asked in windows.
class WindowQuestions final : public MissingDatabaseStart::Questions {
public:
    // The picker is held by reference, so it must outlive these questions; here they only live
    // inside offerMissingDatabase, while the window's folderPicker_ does.
    WindowQuestions(QWidget* parent, const COrderDlg::FolderPicker& picker)
        : parent_(parent), picker_(picker) {}

    MissingDatabaseStart::Choice chooseForShopFolder(
        const std::string& text, const std::optional<std::filesystem::path>& backup) override {
        // Whatever the modal dialog closed with, its choice() is taken as the answer.
        CMissingDatabaseDlg dialog(text, backup, parent_);
        dialog.exec();
        return dialog.choice();
    }
    std::optional<std::filesystem::path> pickFolder(const std::filesystem::path& start) override {
        return picker_(parent_, start);
    }

private:
    QWidget* parent_;
    const COrderDlg::FolderPicker& picker_;
};

// The line belongs to parent through Qt's parent-child ownership; the caller's layout places it.
QFrame* SeparatorLine(QWidget* parent, QFrame::Shape shape, int id, const char* objectName) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    SetControlId(line, id, QString::fromUtf8(objectName));
    return line;
}

}  // namespace

// No database is opened here: initialise() must be called afterwards to connect, log in and fill
// the panels. The panels are created before buildLayout and connectPanels, which both use them.
COrderDlg::COrderDlg(DataFolder dataFolder, Prompter& prompter, Clock& clock, QWidget* parent)
    : QDialog(parent),
      dataFolder_(std::move(dataFolder)),
      prompter_(prompter),
      clock_(clock),
      folderPicker_(PickFolderOnDesktop) {
    setObjectName(QStringLiteral("COrderDlg"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/fotodesk.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    toolBar_ = new MainToolBar(this);
    catalogue_ = new CataloguePanel(this);
    console_ = new ConsolePanel(this);
    orderList_ = new OrderListPanel(this);
    cashier_ = new CashierPanel(this);
    buildLayout();
    connectPanels();
    // The designed size applies until initialise shows the window maximized.
    resize(kDesignedWidth, kDesignedHeight);

    addShortcuts();
}

COrderDlg::~COrderDlg() = default;

void COrderDlg::addShortcuts() {
    // The counter works from the keyboard alone; each key is named in its control's tip.
    const std::pair<int, std::function<void()>> keys[] = {
        {Qt::Key_F1, [this] { showManual(); }},
        {Qt::Key_F2, [this] { cashier_->focusCustomer(); }},
        {Qt::Key_F3, [this] { catalogue_->focusSearch(); }},
        {Qt::Key_F4, [this] { cashier_->focusReceived(); }},
        {Qt::Key_F5, [this] { cashier_->focusPaymentMethod(); }},
        {Qt::Key_F8, [this] { printOnly(); }},
        {Qt::Key_F9, [this] { saveOrder(); }},
        {Qt::Key_F12, [this] { runCommand(MainToolBar::kShiftClose); }},
    };
    // Each shortcut has the window as its parent, so with Qt's default window context it fires
    // whichever child has focus, and it is deleted with the window.
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, action);
    }
}

void COrderDlg::buildLayout() {
    // Fixing this height keeps the catalogue from growing, so the extra height goes to the order
    // list.
    catalogue_->serviceList()->setFixedHeight(kServiceListHeight);
    cashier_->setFixedWidth(kCashierWidth);

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(catalogue_);
    left->addWidget(SeparatorLine(this, QFrame::HLine, kCatalogueSeparator, "catalogueSeparator"));
    left->addWidget(console_);
    left->addWidget(SeparatorLine(this, QFrame::HLine, kConsoleSeparator, "consoleSeparator"));
    // Stretch 1 gives the order list all vertical space left after the fixed catalogue, the
    // console and the separators.
    left->addWidget(orderList_, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->setSpacing(10);
    body->addLayout(left, 1);
    body->addWidget(SeparatorLine(this, QFrame::VLine, kCashierSeparator, "cashierSeparator"));
    body->addWidget(cashier_);

    // The tool bar and its separator run edge to edge with no margin; only the body below carries
    // margins.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(SeparatorLine(this, QFrame::HLine, kToolBarSeparator, "toolBarSeparator"));
    layout->addLayout(body, 1);
}

void COrderDlg::connectPanels() {
    // Every handler below returns early while desk_ is empty, so panels touched before a
    // successful start change nothing.
    connect(toolBar_, &MainToolBar::commandTriggered, this, &COrderDlg::runCommand);

    // A business type redraws the whole catalogue, categories included; a category or a search
    // only redraws the service list.
    connect(catalogue_, &CataloguePanel::businessTypeClicked, this, [this](const QString& type) {
        if (desk_) {
            desk_->SelectBusinessType(FromQt(type));
            showCatalogue();
        }
    });
    connect(catalogue_, &CataloguePanel::categoryChosen, this, [this](const QString& category) {
        if (desk_) {
            desk_->SelectCategory(FromQt(category));
            showServices();
        }
    });
    connect(catalogue_, &CataloguePanel::serviceActivated, this, &COrderDlg::addService);
    connect(catalogue_, &CataloguePanel::searchEdited, this, [this](const QString& text) {
        if (desk_) {
            desk_->SearchServices(FromQt(text));
            showServices();
        }
    });

    connect(console_, &ConsolePanel::scanAreaRequested, this, &COrderDlg::scanAreaRequested);
    connect(console_, &ConsolePanel::photoPickRequested, this, &COrderDlg::photoPickRequested);
    connect(console_, &ConsolePanel::irregularAreaRequested, this,
            &COrderDlg::irregularAreaRequested);

    connect(orderList_, &OrderListPanel::currentRowChanged, this, [this](int row) {
        if (desk_) {
            // A negative row, the list's "no row", clears the desk's current line.
            desk_->sheet().setCurrentLine(row < 0 ? std::nullopt
                                                  : std::optional<size_t>(size_t(row)));
        }
    });
    connect(orderList_, &OrderListPanel::cellEdited, this,
            [this](int row, int column, const QString& text) {
                if (desk_) {
                    // Row and column go to the desk as the list reports them; the whole order is
                    // then redrawn so the totals and edit boxes follow the change.
                    desk_->EditCell(size_t(row), column, FromQt(text));
                    showOrder();
                }
            });
    connect(orderList_, &OrderListPanel::modifyRequested, this,
            [this](int row, const QString& price, const QString& quantity, const QString& remark) {
                if (desk_) {
                    // The row is made current first because ModifyCurrentLine and
                    // DeleteCurrentLine act on the desk's current line, not on a row they are
                    // given.
                    desk_->sheet().setCurrentLine(size_t(row));
                    desk_->ModifyCurrentLine({FromQt(price), FromQt(quantity), FromQt(remark)});
                    showOrder();
                }
            });
    connect(orderList_, &OrderListPanel::deleteRequested, this, [this](int row) {
        if (desk_) {
            desk_->sheet().setCurrentLine(size_t(row));
            desk_->sheet().DeleteCurrentLine();
            showOrder();
            // No line is current after a delete, whichever row the list moved its focus to.
            orderList_->setCurrentRow(-1);
        }
    });
    connect(orderList_, &OrderListPanel::clearRequested, this, [this] {
        if (desk_) {
            desk_->ClearOrder();
            showOrder();
        }
    });
    connect(orderList_, &OrderListPanel::exportRequested, this,
            &COrderDlg::exportOrderListRequested);

    connect(cashier_, &CashierPanel::customerChosen, this, &COrderDlg::changeCustomer);
    connect(cashier_, &CashierPanel::customerTextEdited, this, [this](const QString& text) {
        // Catalogue and counter are redrawn only when SetCustomerText returns true; other
        // keystrokes leave the panels as they are.
        if (desk_ && desk_->SetCustomerText(FromQt(text))) {
            showCatalogue();
            showCounter();
        }
    });
    connect(cashier_, &CashierPanel::phoneEdited, this, [this](const QString& text) {
        if (desk_) {
            // The phone is stored on the counter fields without redrawing any panel.
            desk_->counter().telephone = FromQt(text);
        }
    });
    connect(cashier_, &CashierPanel::findCustomerRequested, this,
            &COrderDlg::findCustomerRequested);
    connect(cashier_, &CashierPanel::discountToggled, this, [this](bool checked) {
        if (desk_) {
            desk_->sheet().setDiscountChecked(checked);
            showCashier();
        }
    });
    // 应收 and 找零 follow every keystroke of the discount and of 现收.
    connect(cashier_, &CashierPanel::discountEdited, this, [this](const QString& text) {
        if (desk_) {
            desk_->sheet().setDiscount(FromQt(text));
            showCashier();
        }
    });
    connect(cashier_, &CashierPanel::receivedEdited, this, [this](const QString& text) {
        if (desk_) {
            desk_->sheet().setReceived(FromQt(text));
            showCashier();
        }
    });
    connect(cashier_, &CashierPanel::paymentMethodChosen, this, [this](int index) {
        if (desk_) {
            // The combo index is cast straight to PaymentMethod, so the combo's items must stay in
            // the enum's order.
            desk_->SetPaymentMethod(static_cast<PaymentMethod>(index));
            showCashier();
            // The counter is redrawn too, so its fields, among them whether 现收 is enabled, follow
            // the new method.
            showCounter();
        }
    });
    connect(cashier_, &CashierPanel::printReceiptToggled, this, [this](bool checked) {
        if (desk_) {
            desk_->counter().printReceipt = checked;
        }
    });
    connect(cashier_, &CashierPanel::saveRequested, this, &COrderDlg::saveOrder);
    connect(cashier_, &CashierPanel::printOnlyRequested, this, &COrderDlg::printOnly);
}

// Returns false when the program must end at once. It returns true both after a full start and
// when the database could not be opened but the window still opens, with an empty desk.
bool COrderDlg::initialise() {
    if (!connectDatabase()) {
        if (endAtStart_) {
            closeWithoutQuestion_ = true;
            return false;
        }
        // Here the window opens maximized with no desk: every panel handler returns early, and
        // save and print only test the TakeOrders right.
        toolBar_->loadIcons();
        showMaximized();
        return true;
    }
    // The schema is brought up to date before OrderDesk starts reading from the database.
    SchemaUpgrade::run(*db_, prompter_,
                       AppSettings(dataFolder_.appSettings()).adminInitialPassword());
    // Customer box, order number, "guest", "数码", price choice and catalogue.
    desk_ = std::make_unique<OrderDesk>(*db_, prompter_, clock_);
    desk_->Start();
    cashier_->setCustomers(desk_->customerNames());
    cashier_->selectCustomer(0);
    cashier_->applyAmountFonts();
    // The receipt box starts checked, and an order number is taken for the first order.
    desk_->counter().printReceipt = true;
    desk_->settlement().NewOrderNumber();

    // The window shows nothing before the login; the desk is filled once, after it.
    if (!login()) {
        // A failed login ends the program without the exit question, since closeWithoutQuestion_
        // is set.
        closeWithoutQuestion_ = true;
        return false;
    }

    toolBar_->loadIcons();
    cashier_->applyItemHeights();
    desk_->SetPaymentMethod(PaymentMethod::Cash);
    desk_->ShowDepositBalance();
    showDesk();
    showMaximized();
    // Shop set-up is offered last, once the window is shown and the operator's rights are known.
    offerShopSetup();
    return true;
}

// On success the window moves to the folder the start returned and keeps the lock the start took;
// false means the start was abandoned, and the program ends.
bool COrderDlg::offerMissingDatabase() {
    WindowQuestions questions(this, folderPicker_);
    MissingDatabaseStart start(prompter_, questions, clock_);
    std::optional<DataFolder> folder = start.run(dataFolder_);
    if (!folder) {
        return false;
    }
    // When the start hands over no lock, any lock the window already held is kept.
    if (auto lock = start.takeLock()) {
        folderLock_ = std::move(lock);
    }
    dataFolder_ = std::move(*folder);
    return true;
}

void COrderDlg::offerShopSetup() {
    // Only an operator who may change the print settings sets the shop up; the set-up waits
    // for one otherwise.
    if (!operator_.rights.has(Right::PrintSettings) || !ShopSetup::IsDue(dataFolder_)) {
        return;
    }
    CShopSetupDlg dialog(dataFolder_, prompter_, operator_.rights.has(Right::BackupRestore), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Listeners hear of changed print settings only when the set-up dialog was accepted.
        emit printSettingsChanged();
    }
}

bool COrderDlg::connectDatabase() {
    // The Access file of an older installation is no connection failure: it is offered for
    // import, and the program starts on the imported data. A counter that works on a server
    // does not use the folder's file, so nothing is offered there. A folder without a
    // database is offered one first (or a backup, or another folder).
    if (ShopDatabase::ServerOf(dataFolder_).empty() && !offerMissingDatabase()) {
        // Only this path sets endAtStart_, so initialise ends the program instead of showing an
        // empty window.
        endAtStart_ = true;
        return false;
    }
    // ServerOf is asked again because offerMissingDatabase may have replaced dataFolder_ with
    // another folder.
    const bool onServer = !ShopDatabase::ServerOf(dataFolder_).empty();
    // On a server the older-file import is skipped by treating the folder as holding no Access
    // file.
    switch (onServer ? LegacyStartOffer::Result::NotAccess
                     : LegacyStartOffer::Run(dataFolder_, prompter_, legacyReader_, clock_)) {
        case LegacyStartOffer::Result::NotAccess:
        case LegacyStartOffer::Result::Imported:
            break;
        // A declined or failed import leaves endAtStart_ false, so the window still opens without
        // a database.
        case LegacyStartOffer::Result::Declined:
        case LegacyStartOffer::Result::Failed:
            return false;
    }
    try {
        db_ = ShopDatabase::Open(dataFolder_);
        return true;
    } catch (const DbError& e) {
        // A failed open is told to the operator; as with a declined import, the window opens
        // without a database.
        prompter_.tell(kTitleApplication, ShopDatabase::ConnectFailedMessage(dataFolder_, e));
        return false;
    }
}

bool COrderDlg::login() {
    OperatorLogin accounts(*db_, prompter_);
    CLoginDlg dialog(accounts.loginNames(),
                     AppSettings(dataFolder_.appSettings()).adminInitialPassword(), this);
    // The dialog's result is not checked: the names it holds go to accounts.login, whose answer
    // alone decides.
    dialog.exec();
    std::optional<Operator> op = accounts.login(dialog.loginName(), dialog.password());
    if (!op) {
        return false;
    }
    operator_ = std::move(*op);
    return true;
}

std::string COrderDlg::currentCustomer() const {
    return desk_ ? desk_->currentCustomer() : std::string();
}

bool COrderDlg::customerHasOwnPrices() const {
    return desk_ && desk_->customerHasOwnPrices();
}

bool COrderDlg::checkRight(Right right) {
    return CheckRight(operator_.rights, right, prompter_);
}

void COrderDlg::runCommand(int id) {
    // A denied right stops the command here. Only the password change and exit are handled in this
    // window; every other accepted command is emitted to whatever is connected to
    // toolCommandAccepted.
    if (auto right = RightOfCommand(id); right && !checkRight(*right)) {
        return;
    }
    switch (id) {
        case MainToolBar::kChangePassword:
            changePassword();
            break;
        case MainToolBar::kExit:
            reject();
            break;
        default:
            emit toolCommandAccepted(id);
            break;
    }
}

void COrderDlg::closeDatabase() {
    // The desk was built on *db_, so it is destroyed first and never outlives the database.
    desk_.reset();
    db_.reset();
}

void COrderDlg::endWithoutQuestion() {
    closeWithoutQuestion_ = true;
    reject();
}

void COrderDlg::changePassword() {
    // Without a database, only the connection-failure message is shown.
    if (!db_) {
        prompter_.tell(kTitleApplication, Database::kConnectFailedMessage);
        return;
    }
    OperatorLogin accounts(*db_, prompter_);
    CChangePswDlg dialog(accounts, operator_.loginName, this);
    dialog.exec();
}

void COrderDlg::changeCustomer(const QString& name) {
    if (!desk_) {
        return;
    }
    desk_->ChangeCustomer(FromQt(name));
    showDesk();
}

void COrderDlg::selectFoundCustomer(const std::string& name) {
    // An empty name is ignored. Otherwise the name is written into the customer box before the
    // desk switches to it, and the whole desk is redrawn.
    if (!desk_ || name.empty()) {
        return;
    }
    cashier_->setCustomerText(ToQt(name));
    desk_->ChangeCustomer(name);
    showDesk();
}

void COrderDlg::afterCustomerRecords(
    const std::vector<std::pair<std::string, std::string>>& renames) {
    if (!desk_) {
        return;
    }
    // The desk applies the renames from the customer records; the customer box's list is then
    // reloaded before the redraw.
    desk_->AfterCustomerRecords(renames);
    cashier_->setCustomers(desk_->customerNames());
    showDesk();
}

void COrderDlg::afterServicePrices() {
    if (!desk_) {
        return;
    }
    desk_->AfterServicePrices();
    showCatalogue();
}

void COrderDlg::addService(int row) {
    std::optional<size_t> line;
    // line is assigned inside the condition: with no desk, a negative row, or no line returned by
    // AddService, the order stays as it is.
    if (!desk_ || row < 0 || !(line = desk_->AddService(size_t(row)))) {
        return;
    }
    showOrder();
    // The line just added or raised becomes the current line, so that the edit boxes,
    // "修改" and "删除" act on the line the operator sees highlighted.
    orderList_->setCurrentRow(int(*line));
    orderList_->list()->scrollToRow(int(*line));
}

void COrderDlg::appendOrderLines(const std::vector<OrderLine>& lines) {
    if (!desk_) {
        return;
    }
    // A cell still being edited is committed first, so its text reaches the desk before showOrder
    // rewrites the list.
    orderList_->commitCellEdit();
    for (const OrderLine& line : lines) {
        desk_->sheet().AppendLine(line);
    }
    // Totals are recomputed once after all lines are appended, not once per line.
    desk_->sheet().RecomputeTotals();
    showOrder();
    orderList_->scrollToLastRow();
}

void COrderDlg::saveOrder() {
    orderList_->commitCellEdit();
    if (!desk_) {
        // With no desk, the call only tests TakeOrders; its result is not used.
        checkRight(Right::TakeOrders);
        return;
    }
    // The current row is cleared only after a successful save; the desk is redrawn either way.
    if (desk_->SaveOrder(operator_.rights, &receiptPrinter_)) {
        orderList_->setCurrentRow(-1);
    }
    showDesk();
}

void COrderDlg::printOnly() {
    orderList_->commitCellEdit();
    if (!desk_) {
        checkRight(Right::TakeOrders);
        return;
    }
    desk_->PrintOnly(operator_.rights, receiptPrinter_);
    showDesk();
}

void COrderDlg::showDesk() {
    showCatalogue();
    showOrder();
    showCounter();
}

void COrderDlg::showCatalogue() {
    if (!desk_) {
        return;
    }
    catalogue_->checkBusinessType(desk_->currentBusinessType());
    catalogue_->setCategories(desk_->catalogue().categories());
    catalogue_->setSearchText(ToQt(desk_->serviceSearch()));
    showServices();
}

// There is no desk_ check here: every caller in this file calls it only once desk_ exists.
void COrderDlg::showServices() {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(desk_->catalogue().services().size());
    for (const ServiceRow& s : desk_->catalogue().services()) {
        // Columns in the catalogue's order: number, category, service, unit, special price, door
        // price.
        rows.push_back({s.number, s.category, s.service, s.unit, s.specialPrice, s.doorPrice});
    }
    catalogue_->setServices(rows);
}

void COrderDlg::showOrder() {
    if (!desk_) {
        return;
    }
    orderList_->showLines(desk_->sheet().lines());
    // When the desk has no current line but the list still highlights one, the highlight is
    // cleared so the two agree.
    if (!desk_->sheet().currentLine() && orderList_->currentRow() >= 0) {
        orderList_->setCurrentRow(-1);
    }
    // The boxes under the list show the current line as it is now, so that "修改" never
    // writes back values from before an in-place edit.
    if (auto current = desk_->sheet().currentLine()) {
        orderList_->showLineEditTexts(int(*current), desk_->sheet().currentLineEditTexts());
    } else {
        orderList_->clearEditBoxes();
    }
    showCashier();
}

// Like showServices, expects desk_ to exist; its callers either checked it or come from showOrder.
void COrderDlg::showCashier() {
    const CashierTexts& c = desk_->sheet().cashier();
    cashier_->setTotals(ToQt(c.totalQuantity), ToQt(c.totalArea), ToQt(c.totalAmount));
    cashier_->setDiscountChecked(c.discountChecked);
    cashier_->setDiscount(ToQt(c.discount));
    cashier_->setReceivable(ToQt(c.receivable));
    cashier_->setReceived(ToQt(c.received));
    cashier_->setChange(ToQt(c.change));
}

void COrderDlg::showCounter() {
    const CounterFields& f = desk_->counter();
    cashier_->setOrderNumber(ToQt(f.orderNumber));
    cashier_->setCustomerText(ToQt(f.customerText));
    cashier_->setPhone(ToQt(f.telephone));
    cashier_->setDepositBalance(ToQt(f.depositBalance));
    cashier_->setTotalDebt(ToQt(f.totalDebt));
    // The method goes to the panel as its enum's integer, the reverse of the cast in the
    // paymentMethodChosen handler.
    cashier_->setPaymentMethod(static_cast<int>(f.paymentMethod));
    cashier_->setReceivedEnabled(f.receivedEnabled);
    cashier_->setPrintReceipt(f.printReceipt);
}

void COrderDlg::showAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void COrderDlg::showManual() {
    // One manual beside the counter: F1 again brings it to the front.
    if (!manual_) {
        manual_ = new CManualWnd(this);
    }
    manual_->show();
    manual_->raise();
    manual_->activateWindow();
}

bool COrderDlg::mayLoseOrder() {
    // True when nothing can be lost: there is no desk, no unsaved lines, or the operator agrees to
    // drop them.
    return !desk_ || !desk_->hasUnsavedLines() || prompter_.ask(kTitleConfirm, kUnsavedQuestion);
}

void COrderDlg::reject() {
    // "退出软件" ends at once, unless that would lose an order on screen.
    if (!closeWithoutQuestion_ && !mayLoseOrder()) {
        return;
    }
    QDialog::reject();
}

// Returns false when no desk exists, without asking.
bool COrderDlg::confirmLeaving() {
    // One question: the unsaved order's when there is one, else the exit question.
    return desk_ && desk_->hasUnsavedLines() ? mayLoseOrder()
                                             : prompter_.ask(kTitleConfirm, kExitQuestion);
}

void COrderDlg::closeEvent(QCloseEvent* event) {
    // Once leaving has been confirmed or forced, later close events pass without a question.
    if (!closeWithoutQuestion_) {
        const bool leave = confirmLeaving();
        if (!leave) {
            event->ignore();
            return;
        }
        closeWithoutQuestion_ = true;
    }
    QDialog::closeEvent(event);
}

void COrderDlg::keyPressEvent(QKeyEvent* event) {
    // Cashiers press Esc to dismiss pop-ups: one press too many must not end the program, so
    // Esc asks the window's question first, as closing the window does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // When the exit is already forced, nothing is asked; otherwise the same question as
        // closing is asked. endWithoutQuestion then sets the flag, so reject does not ask a second
        // time.
        if (closeWithoutQuestion_ || confirmLeaving()) {
            endWithoutQuestion();
        }
        return;
    }
    // Enter does nothing here: the window has no default action.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the key here keeps it from reaching QDialog's own key handling.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void COrderDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is built anew on each right-click and runs modally at the pointer; it is destroyed
    // when exec returns.
    QMenu menu(this);
    QAction* about = menu.addAction(VisibleText(QString::fromUtf8(kAboutEntry)));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, &COrderDlg::showAbout);
    menu.exec(event->globalPos());
}

}  // namespace fotodesk::ui
