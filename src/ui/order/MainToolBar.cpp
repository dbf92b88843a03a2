/*
 * Builds the main window's toolbar from the kButtons table: one large, auto-raised icon-over-text
 * button per entry, in table order, with a stretch before the exit button so it sits at the far
 * right. Every button's click emits commandTriggered with that entry's control id, and buttons_
 * maps each id to its button for button() and loadIcons. Icons are applied separately by
 * loadIcons, which relies on the constructor having created every button.
 */
#include "MainToolBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include "common/ControlId.h"

namespace fotodesk::ui {
namespace {

// One row of the button table: the control id, the caption, the object name, a theme icon name, a
// resource path used when the theme lacks that icon, and the tooltip.
struct ToolButtonSpec {
    int id;
    const char* caption;
    const char* objectName;
    const char* themeIcon;    // freedesktop icon name
    const char* bundledIcon;  // fallback in the program's resources
    const char* toolTip;
};

const ToolButtonSpec kButtons[] = {
    {MainToolBar::kServicePrices, "业务定价设置", "servicePricesButton", "accessories-calculator",
     ":/icons/service-prices.png", "设置各项业务的门市价"},
    {MainToolBar::kAreaPrices, "平米价设置", "areaPricesButton", "view-grid",
     ":/icons/area-prices.png", "设置各种加工类型的平米价"},
    {MainToolBar::kPrintSettings, "打印设置", "printSettingsButton", "document-print",
     ":/icons/print-settings.png", "设置小票的纸张、字体和内容"},
    {MainToolBar::kCustomers, "客户资料&&定价", "customersButton", "x-office-address-book",
     ":/icons/customers.png", "客户资料、独立定价、预存款和欠款核销"},
    {MainToolBar::kHistory, "统计查询", "historyButton", "x-office-spreadsheet",
     ":/icons/history.png", "查询、重打和导出历史单据"},
    {MainToolBar::kShiftClose, "交班结账", "shiftCloseButton", "wallet-open",
     ":/icons/shift-close.png", "本班收款、应有现金和实点现金，打印结账单（F12）"},
    {MainToolBar::kUserRights, "权限设置", "userRightsButton", "system-users",
     ":/icons/user-rights.png", "管理操作员和权限"},
    {MainToolBar::kChangePassword, "修改密码", "changePasswordButton", "dialog-password",
     ":/icons/change-password.png", "修改当前操作员的登录密码"},
    {MainToolBar::kBackup, "数据备份", "backupButton", "drive-harddisk", ":/icons/backup.png",
     "备份和还原数据库"},
    {MainToolBar::kOpenDrawer, "开钱箱", "openDrawerButton", "wallet-open",
     ":/icons/cash-drawer.png", "不开单打开钱箱，用于找零"},
    {MainToolBar::kAuditLog, "操作日志", "auditLogButton", "text-x-generic",
     ":/icons/audit-log.png", "查看删除单据、改价、预存款、核销、还原和权限变更的记录"},
    {MainToolBar::kExit, "退出软件", "exitButton", "application-exit", ":/icons/exit.png",
     "退出本软件"},
};

}  // namespace

MainToolBar::MainToolBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    for (const ToolButtonSpec& spec : kButtons) {
        auto* button = new QToolButton(this);
        // "&&" in a caption shows one '&'.
        button->setText(QString::fromUtf8(spec.caption));
        button->setToolTip(QString::fromUtf8(spec.toolTip));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(40, 40));
        button->setMinimumWidth(84);
        // No focus, so clicking a toolbar button leaves keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        SetControlId(button, spec.id, QString::fromUtf8(spec.objectName),
                     QString::fromUtf8(spec.caption));
        connect(button, &QToolButton::clicked, this,
                [this, id = spec.id] { emit commandTriggered(id); });
        buttons_[spec.id] = button;
        if (spec.id == kOpenDrawer) {
            // The drawer button is created hidden; showing it is left to whoever reaches it
            // through button(kOpenDrawer).
            button->hide();
        }
        if (spec.id == kExit) {
            // The stretch is added before the exit button, so every earlier button packs to the
            // left and exit alone sits at the right edge.
            layout->addStretch(1);
        }
        layout->addWidget(button);
    }
}

QToolButton* MainToolBar::button(int id) const {
    // find rather than operator[], so asking for an unknown id returns nullptr and adds no empty
    // entry to the map.
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void MainToolBar::loadIcons() {
    for (const ToolButtonSpec& spec : kButtons) {
        QIcon bundled(QString::fromUtf8(spec.bundledIcon));
        // Indexing with operator[] is sound here only because the constructor stored a button
        // under every id in kButtons. fromTheme returns the bundled icon when the current theme
        // has no icon of that name.
        buttons_[spec.id]->setIcon(QIcon::fromTheme(QString::fromUtf8(spec.themeIcon), bundled));
    }
}

}  // namespace fotodesk::ui
