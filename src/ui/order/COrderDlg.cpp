#include "COrderDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/CAboutDlg.h"
#include "common/AppSettings.h"
#include "common/ControlId.h"
#include "common/Prompter.h"
#include "common/QtPrompter.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "order/MainToolBar.h"
#include "users/CChangePswDlg.h"
#include "users/CLoginDlg.h"

namespace fotodesk::ui {
namespace {

constexpr int kSeparatorId = 1088;

// The right that each guarded tool bar command tests.
std::optional<Right> RightOfCommand(int id) {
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
            return Right::Administrator;
        case MainToolBar::kBackup:
            return Right::BackupRestore;
        default:
            return std::nullopt;
    }
}

}  // namespace

COrderDlg::COrderDlg(DataFolder dataFolder, Prompter& prompter, Clock& clock, QWidget* parent)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), prompter_(prompter), clock_(clock) {
    setObjectName(QStringLiteral("COrderDlg"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/fotodesk.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(1180, 720);

    toolBar_ = new MainToolBar(this);
    connect(toolBar_, &MainToolBar::commandTriggered, this, &COrderDlg::runCommand);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    SetControlId(separator, kSeparatorId, QStringLiteral("toolBarSeparator"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(separator);
    layout->addStretch(1);

    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &COrderDlg::showAbout);
}

COrderDlg::~COrderDlg() = default;

bool COrderDlg::initialise() {
    if (connectDatabase()) {
        SchemaUpgrade::run(*db_, prompter_,
                           AppSettings(dataFolder_.appSettings()).adminInitialPassword());
        if (!login()) {
            closeWithoutQuestion_ = true;
            return false;
        }
    }
    toolBar_->loadIcons();
    showMaximized();
    return true;
}

bool COrderDlg::connectDatabase() {
    try {
        db_ = Database::open(dataFolder_.database());
        return true;
    } catch (const DbError&) {
        prompter_.tell(kTitleApplication, Database::kConnectFailedMessage);
        return false;
    }
}

bool COrderDlg::login() {
    OperatorLogin accounts(*db_, prompter_);
    CLoginDlg dialog(accounts.loginNames(),
                     AppSettings(dataFolder_.appSettings()).adminInitialPassword(), this);
    dialog.exec();
    std::optional<Operator> op = accounts.login(dialog.loginName(), dialog.password());
    if (!op) {
        return false;
    }
    operator_ = std::move(*op);
    return true;
}

bool COrderDlg::checkRight(Right right) {
    if (operator_.rights.has(right)) {
        return true;
    }
    prompter_.tell(kNoRightTitle, kNoRightMessage);
    return false;
}

void COrderDlg::runCommand(int id) {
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
            break;
    }
}

void COrderDlg::changePassword() {
    if (!db_) {
        prompter_.tell(kTitleApplication, Database::kConnectFailedMessage);
        return;
    }
    OperatorLogin accounts(*db_, prompter_);
    CChangePswDlg dialog(accounts, operator_.loginName, this);
    dialog.exec();
}

void COrderDlg::showAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void COrderDlg::closeEvent(QCloseEvent* event) {
    if (!closeWithoutQuestion_ && !prompter_.ask(kTitleConfirm, kExitQuestion)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void COrderDlg::keyPressEvent(QKeyEvent* event) {
    // Enter does nothing here: the window has no default action.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void COrderDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* about = menu.addAction(VisibleText(QString::fromUtf8(kAboutEntry)));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, &COrderDlg::showAbout);
    menu.exec(event->globalPos());
}

}  // namespace fotodesk::ui
