/*
 * Shows the core's messages and questions as modal message boxes over the active window, with
 * Chinese buttons, and logs each one. tell offers a single 确定 button. ask and askDefaultNo both go
 * through Ask, which differs only in the button that Enter presses.
 */
#include "QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "QtText.h"
#include "common/EventLog.h"

namespace fotodesk::ui {
namespace {

// Every box speaks the operator's language: one without a title of its own is a "提示", or a
// "确认" when it asks.
QString BoxTitle(const std::string& title, bool question) {
    if (title.empty()) {
        return QString::fromUtf8(question ? kTitleConfirm : kTitleHint);
    }
    return ToQt(title);
}

}  // namespace

void QtPrompter::tell(const std::string& title, const std::string& text) {
    // The message is logged before the box blocks, so the log holds it even while the box is still
    // open.
    LogShownMessage("message", text);
    QMessageBox box(QMessageBox::Information, BoxTitle(title, false), ToQt(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool QtPrompter::ask(const std::string& title, const std::string& text) {
    return Ask(title, text, true);
}

bool QtPrompter::askDefaultNo(const std::string& title, const std::string& text) {
    return Ask(title, text, false);
}

bool QtPrompter::Ask(const std::string& title, const std::string& text, bool defaultYes) {
    QMessageBox box(QMessageBox::Question, BoxTitle(title, true), ToQt(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // Enter presses the default button. askDefaultNo makes that 否, so a careless Enter does not
    // confirm.
    box.setDefaultButton(defaultYes ? yes : no);
    // Escape and closing the box both choose 否, so any way out other than clicking 是 answers
    // false.
    box.setEscapeButton(no);
    box.exec();
    const bool answer = box.clickedButton() == yes;
    LogShownMessage("question", text, answer ? " -> yes" : " -> no");
    return answer;
}

}  // namespace fotodesk::ui
