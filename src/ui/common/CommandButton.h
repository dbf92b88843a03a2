#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace fotodesk::ui {

// A push button with its control id that Enter in a field never presses: the windows of
// this program have no default action unless they say so.
QPushButton* CommandButton(const QString& text, int id, const QString& objectName, QWidget* parent,
                           int minimumWidth = 72);

// A command button of the main window's panels: its width from its text, with an icon of the
// desktop's theme.
QPushButton* IconCommandButton(const char* text, int id, const char* objectName,
                               const char* themeIcon, QWidget* parent);

}  // namespace fotodesk::ui
