/*
 * Item delegate that right-aligns number cells and, for money, changes only the shown text through
 * AmountForDisplay. ShowAmountColumns() creates one delegate per kind, owned by the view, and sets
 * it on each listed column. The model's data is left as it is.
 */
#include "AmountColumns.h"

#include <QAbstractItemView>

#include "common/NumberText.h"
#include "common/QtText.h"

namespace fotodesk::ui {

AmountDelegate::AmountDelegate(Kind kind, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind) {}

QString AmountDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    // Only string values of money columns are reformatted; any other value or kind gets the
    // default text.
    if (kind_ == Kind::Money && value.typeId() == QMetaType::QString) {
        return ToQt(AmountForDisplay(FromQt(value.toString())));
    }
    return QStyledItemDelegate::displayText(value, locale);
}

void AmountDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Applied after the base class fills the option, so it overrides any alignment the model
    // gives; both kinds get it.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void ShowAmountColumns(QAbstractItemView* view, std::initializer_list<int> money,
                       std::initializer_list<int> numbers) {
    // One delegate per kind, shared by all its columns and parented to the view so it is destroyed
    // with it. It is created even when the list of columns is empty.
    auto* moneyDelegate = new AmountDelegate(AmountDelegate::Kind::Money, view);
    for (int column : money) {
        view->setItemDelegateForColumn(column, moneyDelegate);
    }
    auto* numberDelegate = new AmountDelegate(AmountDelegate::Kind::Number, view);
    for (int column : numbers) {
        view->setItemDelegateForColumn(column, numberDelegate);
    }
}

}  // namespace fotodesk::ui
