/*
 * Makes push buttons that carry a control id. CommandButton sets the id, names and minimum width;
 * IconCommandButton builds on it with width 0 and adds a theme icon.
 */
#include "CommandButton.h"

#include <QIcon>
#include <QPushButton>

#include "ControlId.h"

namespace fotodesk::ui {

QPushButton* CommandButton(const QString& text, int id, const QString& objectName, QWidget* parent,
                           int minimumWidth) {
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id, objectName, text);
    // Otherwise a focused button in a dialog would become its default, and Enter in a field would
    // press it.
    button->setAutoDefault(false);
    button->setMinimumWidth(minimumWidth);
    return button;
}

QPushButton* IconCommandButton(const char* text, int id, const char* objectName,
                               const char* themeIcon, QWidget* parent) {
    auto* button =
        CommandButton(QString::fromUtf8(text), id, QString::fromUtf8(objectName), parent, 0);
    button->setIcon(QIcon::fromTheme(QString::fromUtf8(themeIcon)));
    return button;
}

}  // namespace fotodesk::ui
