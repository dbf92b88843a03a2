#pragma once

#include <QWidget>
#include <map>

class QToolButton;

namespace fotodesk::ui {

// The main window's row of large icon buttons. Each button reports its control id.
class MainToolBar : public QWidget {
    Q_OBJECT
public:
    enum ControlIds {
        kServicePrices = 1005,
        kAreaPrices = 1006,
        kPrintSettings = 1007,
        kCustomers = 1076,
        kHistory = 1019,
        kUserRights = 1021,
        kChangePassword = 1101,
        kBackup = 1022,
        kOpenDrawer = 1102,  // shown only while a cash drawer is set up
        kShiftClose = 1103,
        kAuditLog = 1104,
        kExit = 2,
    };

    explicit MainToolBar(QWidget* parent = nullptr);

    QToolButton* button(int id) const;

    // Puts the icons on the buttons (the desktop theme's, else the bundled ones).
    void loadIcons();

signals:
    void commandTriggered(int id);

private:
    std::map<int, QToolButton*> buttons_;
};

}  // namespace fotodesk::ui
