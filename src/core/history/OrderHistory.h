#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HistoryLines.h"
#include "HistoryOrder.h"
#include "HistoryQuery.h"
#include "HistoryReprint.h"
#include "SpreadsheetExport.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "users/RightsSet.h"

namespace fotodesk {

class Clock;

// Builds an order-grid row from the result columns dh, khmc, lxdh, sj, je, yh, xs, bz.
HistoryOrder MakeHistoryOrder(const Rows& rows, size_t row, long long number);
// The same from a row of a result with the given number of columns, the ninth czy.
HistoryOrder MakeHistoryOrder(const RowCursor& row, size_t columns, long long number);

// The state of the order history window: the orders found with their totals, the selected
// order with its lines and their totals, and the actions on them.
class OrderHistory {
public:
    static constexpr const char* kDeletedMessage = "删除成功！";
    static constexpr const char* kSelectToPrintMessage = "请选择要打印的订单";

    // Told before and after the lists change, so a view over them can follow.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void ordersAboutToReset() {}
        virtual void ordersReset() {}
        virtual void orderAboutToBeRemoved(int /*row*/) {}
        virtual void orderRemoved() {}
        virtual void linesAboutToReset() {}
        virtual void linesReset() {}
    };

    // The question before a delete, with the order number.
    static std::string DeleteQuestion(const std::string& orderNumber);
    // The success message of a delete that gave the order's deposit payment back.
    static std::string DeletedAndReturnedMessage(const std::string& customer,
                                                 const std::string& amount,
                                                 const std::string& balance);

    // The clock dates the deposit movement of a deleted order's payment.
    OrderHistory(Database& db, Prompter& prompter, const RightsSet& rights, const Clock& clock);

    void setObserver(Observer* observer) { observer_ = observer ? observer : &silent_; }

    // Lists the orders of the filter. A database error is shown; the list is then empty.
    void query(const HistoryFilter& filter);

    const std::vector<HistoryOrder>& orders() const { return orders_; }
    // "共查到清单：" as "%d个"; a delete leaves it as the query found it.
    const std::string& countText() const { return countText_; }
    const std::string& amountTotalText() const { return amountTotal_; }  // 金额合计
    const std::string& debtTotalText() const { return debtTotal_; }      // 欠款合计

    // Makes the order of a grid row (-1 for none) the selected one and loads its lines.
    void select(int row);
    int selectedRow() const { return selected_; }

    const std::vector<OrderLine>& lines() const { return lines_; }
    const LineTotals& lineTotals() const { return lineTotals_; }

    // "删除选中": checks the right, asks, then deletes the order with its lines in one
    // transaction; what the order took from the customer's deposit goes back to it in the
    // same transaction. True when the order was deleted.
    bool deleteSelected();

    // "重打此单": checks the right and the selection; the receipt input of the selected order.
    std::optional<StoredOrderCells> reprintSelected();

    // "导出Excel": checks the right, then exports every listed order.
    bool exportListed(SpreadsheetExport& exporter);

private:
    bool checkRight(Right right);
    void recomputeTotals();
    void tellDbError(const std::string& title, const DbError& error);

    Database& db_;
    Prompter& prompter_;
    RightsSet rights_;
    const Clock& clock_;
    Observer* observer_ = nullptr;
    Observer silent_;

    std::vector<HistoryOrder> orders_;
    std::string countText_ = "0个";
    std::string amountTotal_ = "0.00";
    std::string debtTotal_ = "0.00";
    int selected_ = -1;
    std::vector<OrderLine> lines_;
    LineTotals lineTotals_;
};

}  // namespace fotodesk
