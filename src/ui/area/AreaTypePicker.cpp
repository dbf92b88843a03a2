/*
 * A row widget that pairs an editable processing-type box with a label that shows a price per
 * square metre. The constructor loads an AreaPriceTable for the customer and query, fills the box
 * with its processing types and shows the price of the table's first row. Picking an entry from
 * the list looks that type's price up again through AreaPriceTable::PriceOf. Database errors go to
 * the Prompter and leave the widgets as far as they were filled. processingType and priceText read
 * back whatever is on screen.
 */
#include "AreaTypePicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "common/ControlId.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "data/DbError.h"

namespace fotodesk::ui {

AreaTypePicker::AreaTypePicker(Database& db, Prompter& prompter, std::string customer,
                               bool customerHasOwnPrices, AreaPriceTable::Query query,
                               const QString& initialPrice, QWidget* parent)
    : QWidget(parent),
      db_(db),
      prompter_(prompter),
      customer_(std::move(customer)),
      customerHasOwnPrices_(customerHasOwnPrices) {
    type_ = new QComboBox(this);
    type_->setEditable(true);
    // Text typed into the box is never added to the list, so the list stays what the table gave,
    // while currentText still returns the typed text.
    type_->setInsertPolicy(QComboBox::NoInsert);
    type_->setMinimumWidth(160);
    SetControlId(type_, kProcessingType, QStringLiteral("processingTypeBox"),
                 QStringLiteral("加工类型/相纸"));
    // initialPrice stays shown when the table has no rows or loading fails.
    price_ = new QLabel(initialPrice, this);
    price_->setMinimumWidth(60);
    SetControlId(price_, kPrice, QStringLiteral("priceLabel"), QStringLiteral("平米价："));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("加工类型/相纸"), this));
    layout->addWidget(type_, 1);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("平米价："), this));
    layout->addWidget(price_);

    try {
        AreaPriceTable table = AreaPriceTable::Load(db_, customer_, customerHasOwnPrices_, query);
        for (const std::string& type : table.processingTypes()) {
            type_->addItem(ToQt(type));
        }
        if (!table.rows().empty()) {
            // A first row without a price shows empty text, which replaces initialPrice.
            price_->setText(ToQt(table.rows().front().price.value_or("")));
        }
    } catch (const DbError& e) {
        // The widget still opens after a failure, possibly with an empty list.
        prompter_.tell(kTitleApplication, e.description());
    }
    // An empty list gives -1, so nothing is selected and the edit text stays empty.
    type_->setCurrentIndex(type_->count() > 0 ? 0 : -1);
    // activated fires only on a user choice, not for the setCurrentIndex call above, so building
    // the widget does not repeat the lookup.
    connect(type_, &QComboBox::activated, this, &AreaTypePicker::chooseType);
}

QString AreaTypePicker::processingType() const {
    return type_->currentText();
}

QString AreaTypePicker::priceText() const {
    return price_->text();
}

void AreaTypePicker::chooseType(int index) {
    try {
        std::optional<std::string> price = AreaPriceTable::PriceOf(
            db_, FromQt(type_->itemText(index)), customer_, customerHasOwnPrices_);
        // With no price found, the label keeps the price it showed before.
        if (price) {
            price_->setText(ToQt(*price));
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
}

}  // namespace fotodesk::ui
