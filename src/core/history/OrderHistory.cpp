/*
 * Keeps the order-history screen's state: the listed orders, the selected order with its lines,
 * and the count and money totals. It notifies an observer before and after each change. query
 * rebuilds the list row by row, select loads one order's lines, and deleteSelected runs a rights
 * check and a confirmation. It then removes an order, its lines and any deposit payment in one
 * transaction, logging what was stored first. Database errors are caught and shown through the
 * prompter after the observer has seen the new state.
 */
#include "OrderHistory.h"

#include <algorithm>

#include "audit/AuditLog.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/NumberText.h"
#include "customer/DepositLedger.h"
#include "customer/OrderDebt.h"

namespace fotodesk {

namespace {

// An order-grid row from cell(i), the text of result column i (empty for NULL), of a result
// with the given number of columns.
template <typename CellText>
HistoryOrder BuildHistoryOrder(const CellText& cell, size_t columns, long long number) {
    // Result columns 0 to 7 follow the select list dh to bz, with yh and xs before bz, so each is
    // mapped to its grid column by hand; column 8, czy, comes only from the history query.
    HistoryOrder order;
    order[HistoryOrder::kNumber] = FormatInt(number);
    auto take = [&](size_t column, HistoryOrder::Column target) { order[target] = cell(column); };
    take(0, HistoryOrder::kOrder);
    take(1, HistoryOrder::kCustomer);
    take(2, HistoryOrder::kPhone);
    take(3, HistoryOrder::kTime);
    take(4, HistoryOrder::kAmount);
    take(5, HistoryOrder::kDiscount);
    take(6, HistoryOrder::kCash);
    take(7, HistoryOrder::kRemark);
    if (columns > 8) {
        take(8, HistoryOrder::kOperator);
    }
    // An order owes money when the cash taken is below the amount after discount.
    const Money debt = OrderBalance(order[HistoryOrder::kAmount], order[HistoryOrder::kDiscount],
                                    order[HistoryOrder::kCash]);
    // Only a negative balance fills the debt cell; a zero or positive balance leaves it empty.
    if (debt.isNegative()) {
        order[HistoryOrder::kDebt] = debt.text();
    }
    return order;
}

}  // namespace

HistoryOrder MakeHistoryOrder(const Rows& rows, size_t row, long long number) {
    const Rows::Row r = rows[row];
    return BuildHistoryOrder(
        [&](size_t column) -> std::string_view {
            // NULL cells read as empty text.
            const Cell& cell = r.at(column);
            return cell ? std::string_view(*cell) : std::string_view();
        },
        rows.columns().size(), number);
}

// The caller gives the column count, which decides whether the operator cell is filled.
HistoryOrder MakeHistoryOrder(const RowCursor& row, size_t columns, long long number) {
    return BuildHistoryOrder([&](size_t column) { return row.text(static_cast<int>(column)); },
                             columns, number);
}

namespace {

// Everything stored of an order, header and lines, as the audit row of its deletion keeps it:
// "列=值" a line, each line of the order as "明细n=" and its cells separated by '|'.
std::string StoredOrderText(Database& db, const std::string& number) {
    // Line breaks inside values become spaces, so each name=value pair stays on one line of the
    // audit text.
    std::string text;
    auto add = [&](const std::string& name, std::string_view value) {
        if (!text.empty()) {
            text += '\n';
        }
        text += name + "=";
        for (char c : value) {
            text += (c == '\n' || c == '\r') ? ' ' : c;
        }
    };
    const Rows header = db.query("select * from lsdj where dh=?", {number});
    // Every header row of the number is written, so a number stored twice shows both rows.
    for (auto row : header) {
        for (size_t c = 0; c < header.columns().size(); ++c) {
            add(header.columns()[c], row.at(c).value_or(""));
        }
    }
    const Rows lines = db.query("select * from djmx where dh=? order by rowid", {number});
    int n = 0;
    for (auto row : lines) {
        std::string cells;
        bool first = true;
        for (size_t c = 0; c < lines.columns().size(); ++c) {
            // The dh column is left out of each line, as the number goes to the audit record
            // separately.
            if (lines.columns()[c] == "dh") {
                continue;
            }
            cells += (first ? "" : "|") + row.at(c).value_or("");
            first = false;
        }
        // Lines are numbered from 1 in stored order: 明细1, 明细2 and so on.
        add("明细" + std::to_string(++n), cells);
    }
    return text;
}

}  // namespace

std::string OrderHistory::DeleteQuestion(const std::string& orderNumber) {
    return "删除订单号为 [ " + orderNumber + " ] 的订单吗？删除后将不能恢复！";
}

std::string OrderHistory::DeletedAndReturnedMessage(const std::string& customer,
                                                    const std::string& amount,
                                                    const std::string& balance) {
    return std::string(kDeletedMessage) + "\n此单用预存款支付的" + amount + "已退回客户[" +
           customer + "]的预存款，余额为" + balance + "。";
}

// observer_ starts at silent_, so notifications can be sent before an observer is set.
OrderHistory::OrderHistory(Database& db, Prompter& prompter, const RightsSet& rights,
                           const Clock& clock)
    : db_(db), prompter_(prompter), rights_(rights), clock_(clock), observer_(&silent_) {}

// The engine's description is preferred, and messageText is used when it is empty.
void OrderHistory::tellDbError(const std::string& title, const DbError& error) {
    prompter_.tell(title, error.description().empty() ? error.messageText() : error.description());
}

void OrderHistory::query(const HistoryFilter& filter) {
    // The selection and its lines are cleared before the list they point into is replaced.
    select(-1);
    Observer& observer = *observer_;
    // The observer gets about-to-reset and reset around the whole change, even when the query
    // fails, and the error is shown only after the grid holds the empty list.
    observer.ordersAboutToReset();
    orders_.clear();
    std::optional<DbError> failure;
    try {
        HistoryStatement statement = BuildHistoryQuery(filter);
        // Each row becomes a grid row as it is read: a long list is held once, not twice.
        db_.scan(statement.sql, statement.params, [&](const RowCursor& row) {
            orders_.push_back(MakeHistoryOrder(row, HistoryStatement::kColumns,
                                               static_cast<long long>(orders_.size()) + 1));
        });
    } catch (const DbError& e) {
        orders_.clear();  // no part of a list that failed
        failure = e;
    }
    // For example, 12 listed orders read "12个".
    countText_ = FormatInt(static_cast<long long>(orders_.size())) + "个";
    recomputeTotals();
    observer.ordersReset();
    if (failure) {
        tellDbError(kTitleApplication, *failure);
    }
}

// Sums the amount and debt cells of the listed orders; debt cells hold only negative balances or
// nothing.
void OrderHistory::recomputeTotals() {
    Money amount;
    Money debt;
    for (const HistoryOrder& order : orders_) {
        amount += Money::Read(order[HistoryOrder::kAmount]);
        debt += Money::Read(order[HistoryOrder::kDebt]);
    }
    amountTotal_ = amount.text();
    debtTotal_ = debt.text();
}

void OrderHistory::select(int row) {
    Observer& observer = *observer_;
    // An index outside the list, such as -1 or the list's size, clears the selection and its
    // lines.
    if (row < 0 || row >= static_cast<int>(orders_.size())) {
        row = -1;
    }
    std::vector<OrderLine> lines;
    std::optional<DbError> failure;
    // A failed line load leaves the order selected with no lines, and the error is shown once the
    // observer has seen that state.
    if (row >= 0) {
        try {
            lines = LoadOrderLines(db_, orders_[static_cast<size_t>(row)][HistoryOrder::kOrder]);
        } catch (const DbError& e) {
            failure = e;
        }
    }
    observer.linesAboutToReset();
    selected_ = row;
    lines_ = std::move(lines);
    lineTotals_ = SumLineTotals(lines_);
    observer.linesReset();
    if (failure) {
        tellDbError(kTitleApplication, *failure);
    }
}

bool OrderHistory::checkRight(Right right) {
    return CheckRight(rights_, right, prompter_);
}

// The steps run in order: right check, a selected order with a number, the operator's
// confirmation, then the transaction. A refusal at any step returns false with nothing changed.
bool OrderHistory::deleteSelected() {
    if (!checkRight(Right::DeleteHistory)) {
        return false;
    }
    if (selected_ < 0) {
        return false;
    }
    const std::string number = orders_[static_cast<size_t>(selected_)][HistoryOrder::kOrder];
    if (number.empty()) {
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, DeleteQuestion(number))) {
        return false;
    }
    // The header, its lines and the return of its deposit payment go together or not at all:
    // a failed delete keeps the order whole and listed, and no money leaves with it.
    std::vector<std::pair<std::string, DepositMovement>> returned;
    try {
        Database::Transaction transaction(db_);
        std::vector<std::string> customers;
        // Customers are read before the delete, since returning deposit payments needs the names
        // the delete removes.
        db_.scan("SELECT DISTINCT khmc FROM lsdj WHERE dh = ? AND khmc IS NOT NULL", {number},
                 [&](const RowCursor& row) { customers.emplace_back(row.text(0)); });
        // The audit row is written while the order's rows can still be read, and inside the
        // transaction, so it stays only if the delete is committed.
        AuditLog::Record(db_, clock_.now(), AuditLog::kOrderDeleted, number,
                         StoredOrderText(db_, number), "");
        db_.execute("DELETE FROM lsdj WHERE dh = ?", {number});
        db_.execute("DELETE FROM djmx WHERE dh = ?", {number});
        DepositLedger ledger(db_);
        for (const std::string& customer : customers) {
            // Each distinct customer name of the number is asked for a return, and only returns
            // that took place are kept for the messages.
            if (auto movement = ledger.returnOrderPayment(customer, number, clock_.now())) {
                returned.emplace_back(customer, std::move(*movement));
            }
        }
        transaction.commit();
    } catch (const DbError& e) {
        tellDbError(kTitleHint, e);
        return false;
    }

    Observer& observer = *observer_;
    // Every listed row of that number is gone from the database, so it goes from the grid.
    for (int row = static_cast<int>(orders_.size()) - 1; row >= 0; --row) {
        if (orders_[static_cast<size_t>(row)][HistoryOrder::kOrder] == number) {
            observer.orderAboutToBeRemoved(row);
            orders_.erase(orders_.begin() + row);
            observer.orderRemoved();
        }
    }
    // The selected row was among those removed, so the selection and its lines are cleared.
    select(-1);
    recomputeTotals();
    // Without any return, the plain deleted message is shown once; otherwise one message per
    // returned payment.
    if (returned.empty()) {
        prompter_.tell(kTitleHint, kDeletedMessage);
    }
    for (const auto& [customer, movement] : returned) {
        // The amount without its sign: "+30.00" reads 30.00.
        prompter_.tell(kTitleHint,
                       DeletedAndReturnedMessage(customer, movement.je.substr(1), movement.ye));
    }
    return true;
}

// Uses the lines select already loaded, so no database read happens here.
std::optional<StoredOrderCells> OrderHistory::reprintSelected() {
    if (!checkRight(Right::ReprintHistory)) {
        return std::nullopt;
    }
    if (selected_ < 0) {
        prompter_.tell(kTitleHint, kSelectToPrintMessage);
        return std::nullopt;
    }
    return MakeReprintInput(orders_[static_cast<size_t>(selected_)], lines_);
}

bool OrderHistory::exportListed(SpreadsheetExport& exporter) {
    if (!checkRight(Right::ExportHistory)) {
        return false;
    }
    // Exports the orders as listed, not a fresh query, so the export matches the grid.
    return exporter.exportOrders(db_, orders_);
}

}  // namespace fotodesk
