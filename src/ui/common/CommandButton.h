#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace fotodesk::ui {

// A push button with its control id that Enter in a field never presses: the windows of
// this program have no default action unless they say so.
QPushButton* CommandButton(const QString& text, int id, const QString& objectName, QWidget* parent,
                           int minimumWidth = 72);

}  // namespace fotodesk::ui
