#pragma once

#include <QStyledItemDelegate>
#include <initializer_list>

class QAbstractItemView;

namespace fotodesk::ui {

// Draws the cells of a number column right-aligned, as on a till roll; an amount of money
// with at least two decimals. Only the drawing changes: the cells keep their texts as stored,
// for the program and for assistive technology.
class AmountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Kind {
        Money,   // "1.5" shows "1.50"
        Number,  // a quantity, a length, an area: shown as it is
    };

    explicit AmountDelegate(Kind kind, QObject* parent = nullptr);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    // Public, so that what a cell shows can be read without drawing it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Kind kind_;
};

// Gives the list's money columns and other number columns their delegates.
void ShowAmountColumns(QAbstractItemView* view, std::initializer_list<int> money,
                       std::initializer_list<int> numbers = {});

}  // namespace fotodesk::ui
