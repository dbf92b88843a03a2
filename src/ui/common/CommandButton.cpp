#include "CommandButton.h"

#include <QPushButton>

#include "ControlId.h"

namespace fotodesk::ui {

QPushButton* CommandButton(const QString& text, int id, const QString& objectName, QWidget* parent,
                           int minimumWidth) {
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id, objectName, text);
    button->setAutoDefault(false);
    button->setMinimumWidth(minimumWidth);
    return button;
}

}  // namespace fotodesk::ui
