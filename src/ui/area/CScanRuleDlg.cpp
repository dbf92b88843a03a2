/*
 * A modal editor for the scan rules, which are two switches, a quantity prefix and a list of
 * keyword and processing-type pairs shown in a three-column table. The constructor fills the type
 * box from the price template's processing types, sorted by GBK, and loads the rule set for
 * editing into the widgets. Adding and deleting change only the table. shownRules rebuilds a
 * ScanRuleSet from the widgets, both for the duplicate check and for the save in closeEvent.
 */
#include "CScanRuleDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "area/AreaPriceTable.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/Gbk.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "common/TableWidgetBatch.h"
#include "data/DbError.h"

namespace fotodesk::ui {
namespace {

// Column order of the rule table.
enum RuleColumn { kNumberColumn, kKeywordColumn, kTypeColumn };

// The example text shown also serves as the label's control caption.
QLabel* BlueLabel(QWidget* parent, int id, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #0000ff;"));
    SetControlId(label, id, name, text);
    return label;
}

}  // namespace

CScanRuleDlg::CScanRuleDlg(Database& db, Prompter& prompter, const DataFolder& dataFolder,
                           QWidget* parent)
    : QDialog(parent), prompter_(prompter), data_(dataFolder) {
    setWindowTitle(QStringLiteral("扫描规则"));
    setObjectName(QStringLiteral("CScanRuleDlg"));

    quantitySwitch_ = new QCheckBox(QStringLiteral("启用文件名前数量识别"), this);
    SetControlId(quantitySwitch_, kQuantitySwitch, QStringLiteral("quantitySwitch"),
                 quantitySwitch_->text());
    prefix_ = new QLineEdit(this);
    SetControlId(prefix_, kPrefix, QStringLiteral("prefixEdit"), QStringLiteral("识别前缀"));
    keywordSwitch_ = new QCheckBox(QStringLiteral("启用自动识别平米价"), this);
    SetControlId(keywordSwitch_, kKeywordSwitch, QStringLiteral("keywordSwitch"),
                 keywordSwitch_->text());
    keyword_ = new QLineEdit(this);
    SetControlId(keyword_, kKeyword, QStringLiteral("keywordEdit"),
                 QStringLiteral("文件名中包含关键字"));
    type_ = new QComboBox(this);
    type_->setEditable(true);
    type_->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(type_, kProcessingType, QStringLiteral("processingTypeBox"),
                 QStringLiteral("时识别为"));

    // Starts with no rows; the loaded rules fill it below.
    grid_ = new QTableWidget(0, 3, this);
    SetControlId(grid_, kRuleGrid, QStringLiteral("ruleGrid"), QStringLiteral("扫描规则"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("关键字"), QStringLiteral("加工类型/相纸")});
    // Cells are read-only, so rules change only through the add and delete buttons.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->horizontalHeader()->setFixedHeight(22);
    grid_->setColumnWidth(kNumberColumn, 40);
    grid_->setColumnWidth(kKeywordColumn, 200);
    grid_->setColumnWidth(kTypeColumn, 280);

    // Enter must not end the dialog and lose the rules typed so far: command buttons are
    // never pressed by Enter.
    auto* add = CommandButton(QStringLiteral("增加规则"), kAddRule, QStringLiteral("addRuleButton"),
                              this, 0);
    auto* remove = CommandButton(QStringLiteral("删除规则"), kDeleteRule,
                                 QStringLiteral("deleteRuleButton"), this, 0);
    connect(add, &QPushButton::clicked, this, &CScanRuleDlg::addRule);
    connect(remove, &QPushButton::clicked, this, &CScanRuleDlg::deleteRule);
    // Picking a type copies its text into the keyword edit; for example, picking a type "A" makes
    // "A" the keyword until it is edited.
    connect(type_, &QComboBox::activated, this,
            [this](int index) { keyword_->setText(type_->itemText(index)); });

    auto* form = new QGridLayout;
    form->addWidget(quantitySwitch_, 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("识别前缀"), this), 1, 0);
    form->addWidget(prefix_, 1, 1);
    form->addWidget(BlueLabel(this, kPrefixExample, QStringLiteral("prefixExample"),
                              QStringLiteral("例如：照片A.jpg冲洗3张，改名为3z-照片A.jpg")),
                    2, 0, 1, 4);
    form->addWidget(keywordSwitch_, 3, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("文件名中包含关键字"), this), 4, 0);
    form->addWidget(keyword_, 4, 1);
    form->addWidget(new QLabel(QStringLiteral("时识别为"), this), 4, 2);
    form->addWidget(type_, 4, 3);
    form->addWidget(BlueLabel(this, kKeywordExample, QStringLiteral("keywordExample"),
                              QStringLiteral("例如：关键字hp识别为惠普/激光")),
                    5, 0, 1, 4);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grid_);
    resize(580, 460);

    std::vector<std::string> types;
    try {
        // On failure the list stays empty and the type box has no entries.
        types = AreaPriceTable::TemplateProcessingTypes(db);
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
    // Sorted by GBK code, which orders the common characters by their pinyin, as the
    // operators' sorted lists have always been.
    std::stable_sort(types.begin(), types.end(), [](const std::string& a, const std::string& b) {
        return Utf8ToGbk(a) < Utf8ToGbk(b);
    });
    for (const std::string& type : types) {
        type_->addItem(ToQt(type));
    }
    // Selects the first type, or nothing when the list is empty.
    type_->setCurrentIndex(type_->count() > 0 ? 0 : -1);

    ScanRuleSet rules = ScanRuleSet::LoadForEditing(data_);
    prefix_->setText(ToQt(rules.quantityPrefix));
    quantitySwitch_->setChecked(rules.quantityPrefixEnabled);
    keywordSwitch_->setChecked(rules.keywordRulesEnabled);
    {
        // The braces end the batch before the code below reads rowCount and scrolls.
        TableWidgetBatch batch(grid_, int(rules.rules.size()), TableWidgetBatch::Rows::kReplace);
        for (size_t i = 0; i < rules.rules.size(); ++i) {
            // Numbers are 1-based positions at load time.
            setRow(int(i), QString::number(i + 1), ToQt(rules.rules[i].keyword),
                   ToQt(rules.rules[i].processingType));
        }
    }
    if (grid_->rowCount() > 0) {
        // Shows the last rule, where addRule appends.
        grid_->scrollToItem(grid_->item(grid_->rowCount() - 1, kNumberColumn));
    }
}

void CScanRuleDlg::appendRow(const QString& number, const QString& keyword, const QString& type) {
    int row = grid_->rowCount();
    grid_->insertRow(row);
    // The new row is filled and then scrolled into view.
    setRow(row, number, keyword, type);
    grid_->scrollToItem(grid_->item(row, kNumberColumn));
}

void CScanRuleDlg::setRow(int row, const QString& number, const QString& keyword,
                          const QString& type) {
    // The table takes ownership of each new item and replaces any item already in the cell.
    grid_->setItem(row, kNumberColumn, new QTableWidgetItem(number));
    grid_->setItem(row, kKeywordColumn, new QTableWidgetItem(keyword));
    grid_->setItem(row, kTypeColumn, new QTableWidgetItem(type));
}

// The number column is not read, so the order of the table alone gives the order of the rules.
ScanRuleSet CScanRuleDlg::shownRules() const {
    ScanRuleSet set;
    set.quantityPrefixEnabled = quantitySwitch_->isChecked();
    set.quantityPrefix = FromQt(prefix_->text());
    set.keywordRulesEnabled = keywordSwitch_->isChecked();
    for (int row = 0; row < grid_->rowCount(); ++row) {
        set.rules.push_back({FromQt(grid_->item(row, kKeywordColumn)->text()),
                             FromQt(grid_->item(row, kTypeColumn)->text())});
    }
    return set;
}

// An empty keyword does nothing.
void CScanRuleDlg::addRule() {
    QString keyword = keyword_->text();
    if (keyword.isEmpty()) {
        return;
    }
    // The duplicate check runs against the rules on screen, including unsaved ones.
    if (shownRules().hasKeyword(FromQt(keyword))) {
        prompter_.tell(kTitleHint, kDuplicateMessage);
        return;
    }
    // The number is the new row count; for example, with three rows the new rule gets "4". Because
    // the type box is editable, the type may be typed text or empty.
    appendRow(QString::number(grid_->rowCount() + 1), keyword, type_->currentText());
}

void CScanRuleDlg::deleteRule() {
    // currentRow is -1 when no row is current, and then nothing is removed.
    if (grid_->currentRow() >= 0) {
        grid_->removeRow(grid_->currentRow());
    }
}

void CScanRuleDlg::closeEvent(QCloseEvent* event) {
    // The rule set is built from the widgets and written to the data folder.
    if (!shownRules().save(data_)) {
        prompter_.tell(kTitleHint, kRulesNotSavedMessage);
    }
    // The dialog closes even when saving fails, and the rules shown are then not kept.
    QDialog::closeEvent(event);
}

}  // namespace fotodesk::ui
