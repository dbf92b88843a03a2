#include "CataloguePanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/BusinessTypeRadio.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "order/Catalogue.h"
#include "order/DeskGrid.h"

namespace fotodesk::ui {
namespace {}  // namespace

CataloguePanel::CataloguePanel(QWidget* parent) : QWidget(parent) {
    types_ = new QButtonGroup(this);
    types_->setExclusive(true);
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(14);
    for (size_t type = 0; type < kBusinessTypes.size(); ++type) {
        QRadioButton* radio = BusinessTypeRadio(type, this);
        radio->setFocusPolicy(Qt::TabFocus);
        types_->addButton(radio, kDigital + int(type));
        filterRow->addWidget(radio);
    }
    // clicked, not toggled: a click on the checked radio reloads the list as well.
    connect(types_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { emit businessTypeClicked(button->text()); });

    filterRow->addSpacing(18);
    auto* caption = new QLabel(QStringLiteral("业务类别"), this);
    SetControlId(caption, kCategoryCaption, QStringLiteral("categoryCaption"), caption->text());
    filterRow->addWidget(caption);

    category_ = new QComboBox(this);
    SetControlId(category_, kCategory, QStringLiteral("categoryBox"), caption->text());
    category_->setMinimumWidth(170);
    category_->setMaxVisibleItems(20);
    caption->setBuddy(category_);
    connect(category_, &QComboBox::activated, this,
            [this](int index) { emit categoryChosen(category_->itemText(index)); });
    filterRow->addWidget(category_);
    filterRow->addStretch(1);

    auto* hint = new QLabel(QStringLiteral("提示：双击下面的业务加入业务清单"), this);
    SetControlId(hint, kHint, QStringLiteral("catalogueHint"), hint->text());
    hint->setStyleSheet(QStringLiteral("color: #8a5a00;"));
    filterRow->addWidget(hint);

    serviceList_ = new DeskGrid({{"序号", 40},
                                 {"业务类别", 145},
                                 {"业务名称", 145},
                                 {"单位", 30},
                                 {"特殊价", 65, true},
                                 {"单价", 65, true}},
                                0, false, this);
    SetControlId(serviceList_, kServiceList, QStringLiteral("serviceList"),
                 QStringLiteral("业务列表"));
    connect(serviceList_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { emit serviceActivated(row); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(filterRow);
    layout->addWidget(serviceList_, 1);

    setCategories({kChooseCategory});
    checkBusinessType(kBusinessTypes[0]);
}

void CataloguePanel::checkBusinessType(const std::string& type) {
    for (QAbstractButton* button : types_->buttons()) {
        if (FromQt(button->text()) == type) {
            button->setChecked(true);
        }
    }
}

void CataloguePanel::setCategories(const std::vector<std::string>& categories) {
    category_->clear();
    for (const std::string& name : categories) {
        category_->addItem(ToQt(name));
    }
    category_->setCurrentIndex(0);
}

void CataloguePanel::setServices(const std::vector<std::vector<std::string>>& rows) {
    serviceList_->setRows(rows);
}

}  // namespace fotodesk::ui
