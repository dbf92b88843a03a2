#pragma once

#include <QWidget>
#include <vector>

#include "order/OrderLine.h"
#include "order/OrderSheet.h"

class QLineEdit;
class QPushButton;

namespace fotodesk::ui {

class DeskGrid;

// The order on screen: the list of order lines with its in-place editor, the three edit
// boxes of the current line and the buttons that change the list. It shows the lines it is
// given; every change the operator makes is reported, never applied here.
class OrderListPanel : public QWidget {
    Q_OBJECT
public:
    enum ControlIds {
        kDelete = 1012,
        kClear = 1013,
        kModify = 1016,
        kExport = 1023,
        kQuantity = 1027,
        kRemark = 1028,
        kUnitPrice = 1035,
        kQuantityCaption = 1079,
        kRemarkCaption = 1080,
        kEditGroup = 1081,
        kUnitPriceCaption = 1084,
        kCaption = 1089,
        kSeparator = 1090,
        kOrderList = 1009,
        kCellEditor = 5002,
    };

    explicit OrderListPanel(QWidget* parent = nullptr);

    // Shows the lines; the focus cell stays where it was while its row still exists.
    void showLines(const std::vector<OrderLine>& lines);

    // The row of the list's focus cell, or -1.
    int currentRow() const;
    // Moves the focus cell to column 0 of the row (-1: no focus cell) without opening the
    // editor, and shows that line in the edit boxes.
    void setCurrentRow(int row);

    void scrollToLastRow();

    // Opens the editor over the focus cell when its column is editable, and shows the focus
    // line in the three edit boxes.
    void showCurrentLine();
    // Writes the editor's text back (reported by cellEdited) and hides the editor.
    void commitCellEdit();
    // The three edit boxes under the list, showing the line of that row.
    void showLineEditTexts(int row, const LineEditTexts& texts);
    // Empties the three edit boxes: no line is current.
    void clearEditBoxes();

    DeskGrid* list() const { return list_; }

signals:
    // The focus cell moved to another row (-1: none).
    void currentRowChanged(int row);
    // The editor's text goes into a cell; the owner stores it and recomputes the line.
    void cellEdited(int row, int column, const QString& text);
    // "修改": the three edit boxes go into the line.
    void modifyRequested(int row, const QString& unitPrice, const QString& quantity,
                         const QString& remark);
    void deleteRequested(int row);
    void clearRequested();
    void exportRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditor();
    void fillEditBoxes(int row);
    // Hides the editor without writing its text anywhere.
    void cancelCellEdit();
    QString cellText(int row, int column) const;

    DeskGrid* list_;
    QLineEdit* editor_;
    int editorRow_ = -1;
    int editorColumn_ = -1;
    QLineEdit* unitPrice_;
    QLineEdit* quantity_;
    QLineEdit* remark_;
    int boxesRow_ = -1;
};

}  // namespace fotodesk::ui
