#pragma once

#include <cstddef>

class QRadioButton;
class QWidget;

namespace fotodesk::ui {

// Control ids of the four business-type radio buttons, 数码 to 制作.
inline constexpr int kFirstBusinessTypeRadio = 1000;

// The radio button of a business type (0 数码, 1 照相, 2 零售, 3 制作) with its id and name,
// as the service list and the service price list show them.
QRadioButton* BusinessTypeRadio(size_t type, QWidget* parent);

}  // namespace fotodesk::ui
