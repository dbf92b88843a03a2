#include "ControlId.h"

#include <QVariant>

namespace fotodesk::ui {

void SetControlId(QWidget* widget, int id, const QString& objectName,
                  const QString& accessibleName) {
    widget->setProperty(kControlIdProperty, id);
    widget->setObjectName(objectName);
    if (!accessibleName.isEmpty()) {
        widget->setAccessibleName(VisibleText(accessibleName));
    }
}

void SetValueLabelId(QWidget* label, int id, const QString& objectName, const QString& caption) {
    SetControlId(label, id, objectName);
    // Without a name of its own a label is named by its text, and tells a change of it.
    label->setAccessibleName(QString());
    label->setAccessibleDescription(VisibleText(caption));
}

QWidget* FindControl(QWidget* root, int id) {
    if (root == nullptr) {
        return nullptr;
    }
    QVariant own = root->property(kControlIdProperty);
    if (own.isValid() && own.toInt() == id) {
        return root;
    }
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        QVariant value = child->property(kControlIdProperty);
        if (value.isValid() && value.toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

QString VisibleText(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;  // "&&" is a literal '&'; "&X" marks X as the mnemonic
        }
        text += caption[i];
    }
    return text;
}

}  // namespace fotodesk::ui
