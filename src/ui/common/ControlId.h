#pragma once

#include <QString>
#include <QWidget>

namespace fotodesk::ui {

// The dynamic property that carries a control's numeric identifier.
inline constexpr const char* kControlIdProperty = "controlId";

// Gives a control its identifier, a descriptive object name and an accessible name (the text
// the operator sees on or beside it, without mnemonic marks).
void SetControlId(QWidget* widget, int id, const QString& objectName,
                  const QString& accessibleName = QString());

// Gives a label that shows a value (a total, a balance, a count) its identifier and object
// name. Assistive technology reads the value as the label's name, which follows every change
// of its text, and the caption beside it as its description.
void SetValueLabelId(QWidget* label, int id, const QString& objectName, const QString& caption);

// The first descendant of root (or root itself) that carries the identifier.
QWidget* FindControl(QWidget* root, int id);

template <typename T>
T* FindControl(QWidget* root, int id) {
    return qobject_cast<T*>(FindControl(root, id));
}

// A caption as the operator sees it: "客户资料&&定价" shows "客户资料&定价", "&A" shows "A".
QString VisibleText(const QString& caption);

}  // namespace fotodesk::ui
