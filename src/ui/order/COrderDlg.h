#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "common/DataFolder.h"
#include "users/OperatorLogin.h"
#include "users/RightsSet.h"

namespace fotodesk {
class Clock;
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

class MainToolBar;

// The main window: the counter and cash desk, open for the whole run. It owns the database
// connection and the logged-in operator; every other window opens from it.
class COrderDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "明图影楼冲印开单软件 V2.81";
    static constexpr const char* kExitQuestion = "是否退出本软件？";
    static constexpr const char* kAboutEntry = "关于 fotodesk(&A)...";

    COrderDlg(DataFolder dataFolder, Prompter& prompter, Clock& clock, QWidget* parent = nullptr);
    ~COrderDlg() override;

    // Connects, upgrades the schema, asks the operator to log in and shows the window
    // maximised. False when the login failed or was cancelled: the program then ends
    // without the exit question.
    bool initialise();

    // The open database, or nothing when the connection failed.
    Database* database() const { return db_.get(); }
    Prompter& prompter() const { return prompter_; }
    Clock& clock() const { return clock_; }
    const DataFolder& dataFolder() const { return dataFolder_; }
    const Operator& currentOperator() const { return operator_; }

    // Tests a right of the logged-in operator; without it, tells the operator so.
    bool checkRight(Right right);

    MainToolBar* toolBar() const { return toolBar_; }

    // Runs the command of a tool bar button, as a click does.
    void runCommand(int id);

public slots:
    void showAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool connectDatabase();
    bool login();
    void changePassword();

    DataFolder dataFolder_;
    Prompter& prompter_;
    Clock& clock_;
    std::unique_ptr<Database> db_;
    Operator operator_;
    bool closeWithoutQuestion_ = false;
    MainToolBar* toolBar_;
};

}  // namespace fotodesk::ui
