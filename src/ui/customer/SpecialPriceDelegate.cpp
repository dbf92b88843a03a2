/*
 * Gives special price cells a borderless QLineEdit with control id kEditorId, filled from the
 * cell's edit-role value rather than its amount display and fully selected, so typing replaces the
 * stored price at once.
 */
#include "SpecialPriceDelegate.h"

#include <QLineEdit>

#include "common/ControlId.h"

namespace fotodesk::ui {

QWidget* SpecialPriceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    SetControlId(editor, kEditorId, QStringLiteral("specialPriceEditor"), QStringLiteral("特殊价"));
    return editor;
}

void SpecialPriceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    edit->selectAll();
}

}  // namespace fotodesk::ui
