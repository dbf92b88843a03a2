#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "common/BusinessTypeRadio.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace fotodesk::ui {

class DeskGrid;

// The price list side of the desk: the four business types, the category box and the
// service list. It shows what it is given and reports the operator's choices.
class CataloguePanel : public QWidget {
    Q_OBJECT
public:
    enum ControlIds {
        kDigital = kFirstBusinessTypeRadio,
        kPhotography = kFirstBusinessTypeRadio + 1,
        kRetail = kFirstBusinessTypeRadio + 2,
        kProduction = kFirstBusinessTypeRadio + 3,
        kServiceList = 1004,
        kCategory = 1011,
        kHint = 1077,
        kCategoryCaption = 1083,
        kSearch = 1105,
    };

    explicit CataloguePanel(QWidget* parent = nullptr);

    // Checks the radio of the business type ("数码", "照相", "零售", "制作") and unchecks
    // the others.
    void checkBusinessType(const std::string& type);

    // Fills the category box ("请选择..." and the categories); item 0 selected.
    void setCategories(const std::vector<std::string>& categories);

    // Replaces the rows of the service list: 序号, 业务类别, 业务名称, 单位, 特殊价, 单价.
    void setServices(const std::vector<std::vector<std::string>>& rows);

    DeskGrid* serviceList() const { return serviceList_; }

    // Puts the focus into the search box with its text selected (F3).
    void focusSearch();
    // Shows the search text without reporting it.
    void setSearchText(const QString& text);

signals:
    // A business type radio was clicked; carries its text.
    void businessTypeClicked(const QString& type);
    // The operator chose an item of the category box.
    void categoryChosen(const QString& category);
    // The operator double-clicked a row of the service list, or pressed Enter on it or in the
    // search box.
    void serviceActivated(int row);
    // The text of the search box changed.
    void searchEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* types_;
    QComboBox* category_;
    QLineEdit* search_;
    DeskGrid* serviceList_;
};

}  // namespace fotodesk::ui
