#pragma once

#include <QDialog>

class QTextBrowser;

namespace fotodesk::ui {

// The shop's manual, shown from the program's own resources so that it opens the same in a
// build tree and in an installed package, and without a network. Not modal: the operator
// reads it beside the counter.
class CManualWnd : public QDialog {
    Q_OBJECT
public:
    explicit CManualWnd(QWidget* parent = nullptr);

    // Where the manual lives among the resources; its pictures sit beside it.
    static QUrl ManualUrl();

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace fotodesk::ui
