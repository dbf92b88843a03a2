#pragma once

#include "common/AmountColumns.h"

namespace fotodesk::ui {

// A special price cell: shown as an amount, edited in place in a borderless edit with the
// whole text as stored selected.
class SpecialPriceDelegate : public AmountDelegate {
    Q_OBJECT
public:
    static constexpr int kEditorId = 5001;

    explicit SpecialPriceDelegate(QObject* parent = nullptr)
        : AmountDelegate(Kind::Money, parent) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

}  // namespace fotodesk::ui
