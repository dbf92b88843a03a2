/*
 * Builds the radio button for one business type, labelled from kBusinessTypes, with control id
 * kFirstBusinessTypeRadio plus the type and an object name from a parallel table.
 */
#include "BusinessTypeRadio.h"

#include <QRadioButton>

#include "ControlId.h"
#include "common/ShopNames.h"

namespace fotodesk::ui {

QRadioButton* BusinessTypeRadio(size_t type, QWidget* parent) {
    static const char* const kObjectNames[kBusinessTypes.size()] = {
        "digitalRadio", "photographyRadio", "retailRadio", "productionRadio"};
    auto* radio = new QRadioButton(QString::fromUtf8(kBusinessTypes[type]), parent);
    // For example, type 2 gets id 1002 and the object name "retailRadio", and its label becomes
    // its accessible name.
    SetControlId(radio, kFirstBusinessTypeRadio + int(type),
                 QString::fromLatin1(kObjectNames[type]), radio->text());
    return radio;
}

}  // namespace fotodesk::ui
