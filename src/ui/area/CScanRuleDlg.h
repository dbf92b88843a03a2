/*
 * Declares the dialog that edits the folder scan's file-name rules: a quantity switch with a
 * prefix, a keyword switch with a keyword and processing type, and a grid of rules with add and
 * delete buttons. The rows shown in the grid are gathered into a ScanRuleSet by shownRules(), and
 * the close event is where they are saved.
 */
#pragma once

#include <QDialog>

#include "area/ScanRuleSet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace fotodesk {
class DataFolder;
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

// Edits the file-name rules of the folder scan; closing the window saves them, Esc does not.
class CScanRuleDlg : public QDialog {
    Q_OBJECT
public:
    // Numeric ids for the dialog's controls, one per widget; every value in this enum is distinct.
    enum ControlIds {
        kQuantitySwitch = 1018,
        kPrefix = 1010,
        kPrefixExample = 1025,
        kKeywordSwitch = 1019,
        kKeyword = 1013,
        kProcessingType = 1011,
        kKeywordExample = 1020,
        kRuleGrid = 1009,
        kAddRule = 1005,
        kDeleteRule = 1006
    };

    // Text shown when a rule would duplicate one already listed: it asks for another keyword or
    // another processing type.
    static constexpr const char* kDuplicateMessage =
        "已有重复的记录，请重新输入关键字或更换业务类型。";
    // Text shown when closing could not write the rules to Bak.ini or ScandRule.ini.
    static constexpr const char* kRulesNotSavedMessage =
        "扫描规则没有保存：Bak.ini或ScandRule.ini无法写入。";

    CScanRuleDlg(Database& db, Prompter& prompter, const DataFolder& dataFolder,
                 QWidget* parent = nullptr);

protected:
    // Closing by the window's close path is the one that saves the rules.
    void closeEvent(QCloseEvent* event) override;

private:
    void addRule();
    void deleteRule();
    void appendRow(const QString& number, const QString& keyword, const QString& type);
    void setRow(int row, const QString& number, const QString& keyword, const QString& type);
    // Builds the rule set from the grid's rows as they stand, not from what was last saved.
    ScanRuleSet shownRules() const;

    Prompter& prompter_;
    const DataFolder& data_;
    QCheckBox* quantitySwitch_;
    QLineEdit* prefix_;
    QCheckBox* keywordSwitch_;
    QLineEdit* keyword_;
    QComboBox* type_;
    QTableWidget* grid_;
};

}  // namespace fotodesk::ui
