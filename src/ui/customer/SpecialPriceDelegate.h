#pragma once

#include <QStyledItemDelegate>

namespace fotodesk::ui {

// The in-place editor of a special price cell: a borderless edit with the whole text selected.
class SpecialPriceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kEditorId = 5001;

    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

}  // namespace fotodesk::ui
