/*
 * Shows the order lines in a 14-column grid that fits to its width, with an in-place line edit
 * over editable cells and, below, unit price, quantity and remark boxes for one line plus modify,
 * delete, clear and export buttons. Two pieces of state tie it together: editorRow_ and
 * editorColumn_ name the cell under the in-place editor, and boxesRow_ names the line the boxes
 * show; -1 means none. The panel never changes the lines itself. Edits leave as cellEdited,
 * modifyRequested and the other request signals, and the owner sends the new lines back through
 * showLines. Scrolling, wheel, focus loss, Enter and clicking another cell all commit a pending
 * cell edit before the editor could end up over the wrong cell.
 */
#include "OrderListPanel.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "order/DeskGrid.h"
#include "order/OrderSheet.h"

namespace fotodesk::ui {
namespace {

// Buttons of this panel get a minimum height of 28 on top of IconCommandButton's setup.
QPushButton* MakeButton(QWidget* parent, int id, const char* text, const char* objectName,
                        const char* themeIcon) {
    auto* button = IconCommandButton(text, id, objectName, themeIcon, parent);
    button->setMinimumHeight(28);
    return button;
}

// Creates a box named after its caption label and sets the label's buddy to it, so the label's
// mnemonic focuses the box.
QLineEdit* MakeEdit(QWidget* parent, QLabel* caption, int id, const char* objectName, int width) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id, QString::fromUtf8(objectName), caption->text());
    caption->setBuddy(edit);
    edit->setMinimumWidth(width);
    return edit;
}

}  // namespace

OrderListPanel::OrderListPanel(QWidget* parent) : QWidget(parent) {
    auto* caption = new QLabel(QStringLiteral("业务清单列表："), this);
    SetControlId(caption, kCaption, QStringLiteral("orderListCaption"), caption->text());
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    caption->setFont(captionFont);

    // A header height of 22 and a stretching last column, so the remark column takes up any width
    // left over.
    list_ = new DeskGrid({{"序号", 40},
                          {"加工类型", 140},
                          {"业务类别", 140},
                          {"业务名称", 140},
                          {"单位", 45},
                          {"长度", 0, true},
                          {"宽度", 0, true},
                          {"单价", 0, true, true},
                          {"数量", 45, true},
                          {"面积", 0, true},
                          {"输出费", 0, true, true},
                          {"制作费", 0, true, true},
                          {"小计", 0, true, true},
                          {"备注", 0}},
                         22, true, this);
    SetControlId(list_, kOrderList, QStringLiteral("orderList"), caption->text());
    // Fitting keeps all 14 columns in view on a narrow window by shrinking them toward their
    // caption widths.
    list_->setFitToWidth(true);
    caption->setBuddy(list_);
    // A click opens the in-place editor when the clicked column is editable, and always refreshes
    // the boxes.
    connect(list_, &QTableWidget::cellClicked, this, [this] { showCurrentLine(); });
    // The boxes under the list follow the focus row however it moved (click, arrow keys, Tab,
    // Home/End, a removed row), so "修改" never writes one line's values into another.
    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow) {
        // A move between columns of the same row leaves the boxes alone. Any row change, including
        // to no row, refills or clears them before the row change is reported.
        if (row != previousRow) {
            if (row >= 0) {
                fillEditBoxes(row);
            } else {
                clearEditBoxes();
            }
            emit currentRowChanged(row);
        }
    });

    // The in-place editor lives over the list's cells and is shown only while a cell is
    // being edited.
    editor_ = new QLineEdit(list_->viewport());
    SetControlId(editor_, kCellEditor, QStringLiteral("cellEditor"), QStringLiteral("单元格"));
    editor_->setFrame(false);
    editor_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #2f6fce; background: #fffbe6; "
                       "padding: 0 2px; }"));
    editor_->hide();
    editor_->installEventFilter(this);
    // The viewport is watched for resizes and wheel events, and the list for wheel events. The
    // editor is watched for Esc and focus loss.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    // Enter writes the edit back and hides the editor.
    connect(editor_, &QLineEdit::returnPressed, this, &OrderListPanel::commitCellEdit);
    // A scrolled list would leave the editor over another cell: write it back first.
    connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &OrderListPanel::commitCellEdit);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OrderListPanel::commitCellEdit);
    // Keeps the editor over its cell when a column width changes, for example while fitToWidth
    // shrinks columns.
    connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this,
            &OrderListPanel::placeEditor);

    auto* editGroup = new QGroupBox(this);
    SetControlId(editGroup, kEditGroup, QStringLiteral("lineEditGroup"));
    auto* priceCaption = new QLabel(QStringLiteral("单价"), editGroup);
    SetControlId(priceCaption, kUnitPriceCaption, QStringLiteral("unitPriceCaption"),
                 priceCaption->text());
    unitPrice_ = MakeEdit(editGroup, priceCaption, kUnitPrice, "unitPriceEdit", 70);
    auto* quantityCaption = new QLabel(QStringLiteral("数量"), editGroup);
    SetControlId(quantityCaption, kQuantityCaption, QStringLiteral("quantityCaption"),
                 quantityCaption->text());
    quantity_ = MakeEdit(editGroup, quantityCaption, kQuantity, "quantityEdit", 50);
    auto* remarkCaption = new QLabel(QStringLiteral("备注"), editGroup);
    SetControlId(remarkCaption, kRemarkCaption, QStringLiteral("remarkCaption"),
                 remarkCaption->text());
    remark_ = MakeEdit(editGroup, remarkCaption, kRemark, "remarkEdit", 140);
    auto* modify = MakeButton(editGroup, kModify, "修改", "modifyButton", "document-edit");

    auto* editRow = new QHBoxLayout(editGroup);
    editRow->setContentsMargins(8, 4, 8, 4);
    editRow->setSpacing(6);
    editRow->addWidget(priceCaption);
    editRow->addWidget(unitPrice_);
    editRow->addSpacing(8);
    editRow->addWidget(quantityCaption);
    editRow->addWidget(quantity_);
    editRow->addSpacing(8);
    editRow->addWidget(remarkCaption);
    editRow->addWidget(remark_, 1);
    editRow->addSpacing(4);
    editRow->addWidget(modify);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    SetControlId(separator, kSeparator, QStringLiteral("orderButtonsSeparator"));

    auto* remove = MakeButton(this, kDelete, "删除", "deleteButton", "edit-delete");
    auto* clear = MakeButton(this, kClear, "清空", "clearButton", "edit-clear");
    auto* exportButton =
        MakeButton(this, kExport, "导出Excel", "exportButton", "x-office-spreadsheet");

    // "修改" writes the boxes into the line they show.
    connect(modify, &QPushButton::clicked, this, [this] {
        // The range check stops a stale boxesRow_ from naming a line the list no longer has. The
        // boxes' raw texts are sent; checking them is left to the receiver.
        if (boxesRow_ >= 0 && boxesRow_ < list_->rowCount()) {
            emit modifyRequested(boxesRow_, unitPrice_->text(), quantity_->text(), remark_->text());
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Delete acts on the list's current row, not on boxesRow_; with no current row nothing is
        // emitted.
        if (int row = currentRow(); row >= 0) {
            emit deleteRequested(row);
        }
    });
    connect(clear, &QPushButton::clicked, this, &OrderListPanel::clearRequested);
    connect(exportButton, &QPushButton::clicked, this, &OrderListPanel::exportRequested);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(8);
    bottomRow->addWidget(editGroup, 1);
    bottomRow->addWidget(separator);
    bottomRow->addWidget(remove);
    bottomRow->addWidget(clear);
    bottomRow->addWidget(exportButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(list_, 1);
    layout->addLayout(bottomRow);
}

void OrderListPanel::showLines(const std::vector<OrderLine>& lines) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const OrderLine& line : lines) {
        // Each line's cells become one row of strings for the grid.
        rows.emplace_back(line.cells.begin(), line.cells.end());
    }
    list_->setRows(rows);
    // The editor stays open only if its row still exists after the refresh; otherwise it is hidden
    // without emitting cellEdited.
    if (editorRow_ >= list_->rowCount()) {
        editor_->hide();
        editorRow_ = editorColumn_ = -1;
    }
    // An emptied list (a save, "清空") leaves nothing for the boxes to show.
    if (boxesRow_ >= list_->rowCount()) {
        clearEditBoxes();
    }
}

int OrderListPanel::currentRow() const {
    QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void OrderListPanel::setCurrentRow(int row) {
    if (row < 0 || row >= list_->rowCount()) {
        // Clearing the current index reports row -1 through currentCellChanged. The boxes are
        // cleared here as well, so they are empty even if no signal fired.
        list_->setCurrentIndex(QModelIndex());
        list_->clearSelection();
        clearEditBoxes();
        return;
    }
    list_->setCurrentCell(row, 0);
    // Filled explicitly because currentCellChanged skips the boxes when the row did not change,
    // for example when the same row is set again.
    fillEditBoxes(row);
}

void OrderListPanel::scrollToLastRow() {
    list_->scrollToLastRow();
}

void OrderListPanel::showCurrentLine() {
    QModelIndex current = list_->currentIndex();
    if (!current.isValid()) {
        return;
    }
    // Any pending edit of another cell is written back first, so one editor serves one cell at a
    // time.
    if (OrderSheet::IsEditableColumn(current.column())) {
        commitCellEdit();
        editorRow_ = current.row();
        editorColumn_ = current.column();
        // The editor starts from the grid's current text of that cell.
        editor_->setText(cellText(editorRow_, editorColumn_));
        placeEditor();
        editor_->show();
        // Focus moves into the editor, so losing it later commits through the FocusOut case in
        // eventFilter.
        editor_->setFocus(Qt::MouseFocusReason);
        editor_->selectAll();
    }
    fillEditBoxes(current.row());
}

void OrderListPanel::commitCellEdit() {
    // The guard makes the many triggers harmless: scrolling, wheel, focus loss and a second Enter
    // all return here when nothing is being edited.
    if (!editor_->isVisible() || editorRow_ < 0) {
        return;
    }
    // Cleared before hiding: hiding the focused editor reports its focus leaving again.
    int row = editorRow_;
    int column = editorColumn_;
    editorRow_ = editorColumn_ = -1;
    QString text = editor_->text();
    editor_->hide();
    // The grid cell itself is not changed here; the new text reaches the owner only through
    // cellEdited.
    emit cellEdited(row, column, text);
}

void OrderListPanel::placeEditor() {
    if (editorRow_ < 0) {
        return;
    }
    // visualRect is in viewport coordinates, which are the editor's parent's coordinates.
    QRect cell = list_->visualRect(list_->model()->index(editorRow_, editorColumn_));
    // One pixel wider and taller than the cell rectangle, so the editor also covers the cell's
    // right and bottom grid lines.
    editor_->setGeometry(cell.adjusted(0, 0, 1, 1));
}

void OrderListPanel::fillEditBoxes(int row) {
    // The boxes are read from the grid's cells at the OrderLine column indexes, so they show
    // exactly what the row displays.
    showLineEditTexts(row, {FromQt(cellText(row, OrderLine::kUnitPrice)),
                            FromQt(cellText(row, OrderLine::kQuantity)),
                            FromQt(cellText(row, OrderLine::kRemark))});
}

void OrderListPanel::clearEditBoxes() {
    // A default LineEditTexts empties all three boxes, and the -1 leaves modify with no line to
    // write.
    showLineEditTexts(-1, {});
}

void OrderListPanel::showLineEditTexts(int row, const LineEditTexts& texts) {
    // boxesRow_ is set together with the texts, so modify always writes into the line whose values
    // the boxes hold.
    boxesRow_ = row;
    unitPrice_->setText(ToQt(texts.unitPrice));
    quantity_->setText(ToQt(texts.quantity));
    remark_->setText(ToQt(texts.remark));
}

void OrderListPanel::cancelCellEdit() {
    // Reset before hiding, so the focus loss caused by hide finds no edit and commits nothing.
    editorRow_ = editorColumn_ = -1;
    editor_->hide();
}

QString OrderListPanel::cellText(int row, int column) const {
    QTableWidgetItem* cell = list_->item(row, column);
    // A cell with no item reads as an empty string.
    return cell ? cell->text() : QString();
}

bool OrderListPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // Esc in the editor drops that edit only; it must not reach the window, where it
            // would end the program.
            if (watched == editor_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                cancelCellEdit();
                list_->setFocus(Qt::OtherFocusReason);
                return true;
            }
            break;
        case QEvent::FocusOut:
            if (watched == editor_) {
                // Leaving the editor for any other widget writes the edit back.
                commitCellEdit();
            }
            break;
        case QEvent::Wheel:
            // The wheel scrolls the list away from the edited cell: write the cell first.
            commitCellEdit();
            break;
        case QEvent::Resize:
            // Only the viewport's resize moves the editor, because the cell rectangles are
            // measured in its coordinates.
            if (watched == list_->viewport()) {
                placeEditor();
            }
            break;
        default:
            break;
    }
    // Apart from Esc in the editor, every event continues to its target after these side effects.
    return QWidget::eventFilter(watched, event);
}

}  // namespace fotodesk::ui
