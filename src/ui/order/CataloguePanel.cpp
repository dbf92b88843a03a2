/*
 * Builds the catalogue half of the order desk: one exclusive radio per business type, a category
 * combo box, a search box and a read-only service grid, all laid out in one filter row above the
 * grid. The panel keeps no data of its own; callers push content in through checkBusinessType,
 * setCategories, setServices and setSearchText, and the operator's actions come back out as the
 * four signals. An event filter on the search box and the grid turns Enter and the arrow keys into
 * row activation and row movement, so the operator can pick a service without leaving the
 * keyboard.
 */
#include "CataloguePanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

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
    // Each radio's button id is kDigital plus its index in kBusinessTypes, so the first type gets
    // kDigital, the next kDigital + 1, and so on, matching the ControlIds enum.
    for (size_t type = 0; type < kBusinessTypes.size(); ++type) {
        QRadioButton* radio = BusinessTypeRadio(type, this);
        // Tab focus only, so a mouse click on a radio does not pull keyboard focus away from the
        // search box or the list.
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
    // QComboBox::activated is emitted only for the operator's own choice, so filling the box
    // through setCategories never reports a category.
    connect(category_, &QComboBox::activated, this,
            [this](int index) { emit categoryChosen(category_->itemText(index)); });
    filterRow->addWidget(category_);

    filterRow->addSpacing(10);
    search_ = new QLineEdit(this);
    SetControlId(search_, kSearch, QStringLiteral("serviceSearchEdit"), QStringLiteral("查找业务"));
    search_->setPlaceholderText(QStringLiteral("查找业务(F3)"));
    search_->setToolTip(
        QStringLiteral("输入业务名称或拼音首字母查找，回车加入业务清单，↓ 进入列表（F3）"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(120);
    // The filter in eventFilter takes Enter and the arrow keys typed here before the line edit
    // sees them.
    search_->installEventFilter(this);
    // textChanged also fires on setText from code, which is why setSearchText blocks this box's
    // signals while it writes.
    connect(search_, &QLineEdit::textChanged, this, &CataloguePanel::searchEdited);
    filterRow->addWidget(search_);
    filterRow->addStretch(1);

    auto* hint = new QLabel(QStringLiteral("提示：双击或回车加入业务清单"), this);
    SetControlId(hint, kHint, QStringLiteral("catalogueHint"), hint->text());
    hint->setStyleSheet(QStringLiteral("color: #8a5a00;"));
    filterRow->addWidget(hint);

    // Six columns. The two price columns are marked as numbers and as money, so they are
    // right-aligned and drawn by the amount delegate. The 0 keeps the style's header height, and
    // false leaves the last column at its width.
    serviceList_ = new DeskGrid({{"序号", 40},
                                 {"业务类别", 145},
                                 {"业务名称", 145},
                                 {"单位", 30},
                                 {"特殊价", 65, true, true},
                                 {"单价", 65, true, true}},
                                0, false, this);
    SetControlId(serviceList_, kServiceList, QStringLiteral("serviceList"),
                 QStringLiteral("业务列表"));
    connect(serviceList_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { emit serviceActivated(row); });
    // The filter lets Enter on the list activate the current row, because a plain table would
    // ignore the key.
    serviceList_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(filterRow);
    layout->addWidget(serviceList_, 1);

    // Start-up state: only the choose-a-category item, and the first business type checked.
    // Neither step emits businessTypeClicked or categoryChosen, because setChecked does not count
    // as a click.
    setCategories({kChooseCategory});
    checkBusinessType(kBusinessTypes[0]);
}

void CataloguePanel::checkBusinessType(const std::string& type) {
    // The group is exclusive, so checking the matching radio unchecks the rest. A type with no
    // matching caption leaves the current check unchanged.
    for (QAbstractButton* button : types_->buttons()) {
        if (FromQt(button->text()) == type) {
            button->setChecked(true);
        }
    }
}

void CataloguePanel::setCategories(const std::vector<std::string>& categories) {
    // Clearing and refilling does not emit categoryChosen (see the activated connection), so the
    // caller is not told of its own update.
    category_->clear();
    for (const std::string& name : categories) {
        category_->addItem(ToQt(name));
    }
    category_->setCurrentIndex(0);
}

void CataloguePanel::setServices(const std::vector<std::vector<std::string>>& rows) {
    serviceList_->setRows(rows);
}

void CataloguePanel::focusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

void CataloguePanel::setSearchText(const QString& text) {
    // Skipping an identical text keeps the operator's cursor and selection in the box untouched.
    if (search_->text() != text) {
        // Blocks textChanged so the shown text is not reported back as an edit through
        // searchEdited.
        const QSignalBlocker quiet(search_);
        search_->setText(text);
    }
}

bool CataloguePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the list is always swallowed, even with no current row, so it does nothing else
    // there.
    if (watched == serviceList_ && enter) {
        if (int row = serviceList_->currentRow(); row >= 0) {
            emit serviceActivated(row);
        }
        return true;
    }
    // With an empty list the search box gets its keys as usual; Enter and the arrows are taken
    // over only while there are matches to act on.
    if (watched == search_ && serviceList_->rowCount() > 0) {
        // Enter adds the highlighted match (the first one when none is highlighted); the
        // arrow keys move through the matches without leaving the box.
        int row = serviceList_->currentRow();
        if (enter) {
            emit serviceActivated(row >= 0 ? row : 0);
            // Selecting the text lets the next typing replace the search instead of appending to
            // it.
            search_->selectAll();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            // From no current row either arrow lands on row 0; otherwise the row moves one step
            // and is held inside the list. With 5 rows: row 4 plus Down stays 4, and row 0 plus Up
            // stays 0.
            row = std::clamp(row < 0 ? 0 : row + step, 0, serviceList_->rowCount() - 1);
            // Column 2 is the service name column. setCurrentCell moves the highlight without
            // taking focus, so typing continues in the search box.
            serviceList_->setCurrentCell(row, 2);
            serviceList_->scrollToRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace fotodesk::ui
