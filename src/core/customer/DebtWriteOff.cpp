/*
 * Keeps one customer's debt write-off window. open lists the orders whose balance is negative, all
 * ticked, along with the deposit balance and the past write-offs. Each tick change sums the ticked
 * rows into total_. writeOff checks the typed amount and asks for confirmation. Then, in one unit
 * of work, it re-reads the stored debts of the ticked orders, books the deposit movement when
 * paying from the deposit, raises the amounts received oldest first, and adds the hxjl record and
 * an audit row. debts_, balance_ and history_ change only after the commit, so a failed write-off
 * leaves the window as it was.
 */
#include "DebtWriteOff.h"

#include "CustomerText.h"
#include "DepositLedger.h"
#include "OrderDebt.h"
#include "audit/AuditLog.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {
namespace {

// The customer's orders, oldest first, so that a write-off pays the oldest debts first.
constexpr const char* kOrdersSql =
    "select rowid,dh,sj,je,yh,xs from lsdj where khmc=? order by sj,dh,rowid";

// A negative result is money the order still owes; LoadDebtList and SpreadPayment both go by that
// sign alone.
Money Owed(const Rows::Row& order) {
    return OrderBalance(order.text("je"), order.text("yh"), order.text("xs"));
}

}  // namespace

const char* DebtWriteOff::PaymentName(Payment payment) {
    // Any payment other than Deposit is recorded and shown as cash.
    return PaymentMethodName(payment == Payment::Deposit ? Payment::Deposit : Payment::Cash);
}

DebtWriteOff::DebtWriteOff(Database& db, Prompter& prompter, const Clock& clock,
                           std::string customer)
    : db_(db), prompter_(db, prompter), clock_(clock), customer_(std::move(customer)) {}

void DebtWriteOff::open() {
    LoadDebtList();
    loadBalance();
    loadHistory();
}

void DebtWriteOff::LoadDebtList() {
    debts_.clear();
    // Sums negative amounts, so total_ is negative whenever any listed order owes; writeOff relies
    // on that sign.
    Money total;
    try {
        for (const auto& order : db_.query(kOrdersSql, {customer_})) {
            const Money owed = Owed(order);
            if (owed.isNegative()) {
                debts_.push_back({static_cast<int>(debts_.size()) + 1, true,
                                  DisplayDateTime(order.text("sj")), order.text("dh"),
                                  owed.text()});
                total += owed;
            }
        }
    } catch (const DbError& e) {
        // Orders read before the error stay listed, and the total covers just them.
        prompter_.tell(kTitleApplication, e.messageText());
    }
    total_ = total.text();
}

void DebtWriteOff::loadBalance() {
    // "0.00" is kept when the customer has no movement or the read fails.
    balance_ = "0.00";
    try {
        const std::string stored = DepositLedger(db_).balanceText(customer_);
        if (!stored.empty()) {
            balance_ = stored;
        }
    } catch (const DbError&) {
        // The balance only informs the operator; a deposit payment reads it again.
    }
}

void DebtWriteOff::loadHistory() {
    history_.clear();
    try {
        for (const auto& row :
             db_.query("select * from hxjl where kh=? order by bh", {customer_})) {
            history_.push_back({static_cast<int>(history_.size()) + 1,
                                DisplayDateTime(row.text("sj")), row.text("je"), row.text("sje"),
                                row.text("jsr"), row.text("bz")});
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

void DebtWriteOff::SumTickedDebts() {
    Money sum;
    for (const DebtRow& row : debts_) {
        if (row.ticked) {
            // A paid row holds "0", so it adds nothing.
            sum += Money::Read(row.owed);
        }
    }
    total_ = sum.text();
}

size_t DebtWriteOff::tickedRow(const std::string& orderNumber) const {
    size_t row = 0;
    // A linear search matching the order number of a ticked row. An order that is unticked or no
    // longer in the grid gives debts_.size().
    while (row < debts_.size() && !(debts_[row].ticked && debts_[row].order == orderNumber)) {
        ++row;
    }
    return row;
}

// Reads the stored orders rather than the grid, so a debt that changed since open is counted as
// stored. Ticked orders owing -30.00 and -20.00 give 50.00.
Money DebtWriteOff::StoredTickedDebt() {
    Money debt;
    for (const auto& order : db_.query(kOrdersSql, {customer_})) {
        const Money owed = Owed(order);
        // An order owing in the store but absent from the grid, or unticked, is not counted.
        if (owed.isNegative() && tickedRow(order.text("dh")) < debts_.size()) {
            debt -= owed;
        }
    }
    return debt;
}

void DebtWriteOff::toggleTick(size_t row) {
    if (row < debts_.size()) {
        debts_[row].ticked = !debts_[row].ticked;
        SumTickedDebts();
    }
}

void DebtWriteOff::tickAll(bool ticked) {
    for (DebtRow& row : debts_) {
        row.ticked = ticked;
    }
    SumTickedDebts();
}

std::string DebtWriteOff::PayFromDeposit(const std::string& amountText,
                                         const std::string& handler) {
    // book's own unit joins the caller's. The typed "50.00" is booked as "-50.00", and the
    // returned ye is the new balance.
    DepositLedger ledger(db_);
    return ledger
        .book(customer_, clock_.now(), DepositLedger::kWriteOff, "-" + amountText, handler, "")
        .ye;
}

std::vector<std::pair<size_t, std::string>> DebtWriteOff::SpreadPayment(Money amount) {
    std::vector<std::pair<size_t, std::string>> paid;
    Money rest = amount;
    for (const auto& order : db_.query(kOrdersSql, {customer_})) {
        // Stops once the amount is used up.
        if (!(rest > Money())) {
            break;
        }
        const Money owed = Owed(order);
        if (!owed.isNegative()) {
            continue;
        }
        const size_t row = tickedRow(order.text("dh"));
        if (row == debts_.size()) {
            continue;  // not ticked: it keeps its debt
        }
        const Money received = Money::Read(order.text("xs"));
        Money newReceived;
        // For example, with 50.00 to spread over owed -30.00 and then -40.00: the first order
        // takes 30.00 and shows "0", leaving 20.00; the second takes 20.00 and shows "-20.00",
        // leaving 0.
        if (-owed > rest) {
            newReceived = received + rest;
            paid.emplace_back(row, (owed + rest).text());
            rest = Money();
        } else {
            newReceived = received - owed;  // the amount due
            paid.emplace_back(row, "0");
            rest += owed;
        }
        // Writes by the rowid just read, so a repeated order number cannot update the wrong order.
        db_.execute("update lsdj set xs=? where rowid=?",
                    {newReceived.text(), std::stoll(order.text("rowid"))});
    }
    return paid;
}

DebtWriteOff::HistoryRow DebtWriteOff::StoreWriteOff(Money debt, const std::string& amountText,
                                                     const std::string& handler,
                                                     const std::string& remark, Payment payment) {
    // One clock reading serves both the stored time and the shown row, so they agree.
    const LocalDateTime now = clock_.now();
    db_.insert("hxjl", {{"kh", customer_},
                        {"sj", now.isoText()},
                        {"je", debt.text()},
                        {"sje", amountText},
                        {"jsr", handler},
                        {"bz", remark},
                        {"czy", db_.actor().operatorName},
                        {"jqm", db_.actor().counter},
                        {"fs", std::string(PaymentName(payment))}});
    // The number continues history_; the row is only appended after the commit.
    return {static_cast<int>(history_.size()) + 1,
            DisplayDateTime(now.isoText()),
            debt.text(),
            amountText,
            handler,
            remark};
}

bool DebtWriteOff::writeOff(const std::string& amountText, Payment payment,
                            const std::string& handler, const std::string& remark) {
    // An empty box is a silent no-op, with no message.
    if (amountText.empty()) {
        return false;
    }
    // From here on, the checked text is what is confirmed, stored and logged.
    const auto typed = CheckAmountInput(amountText, AmountKind::PositiveMoney);
    if (!typed) {
        prompter_.tell(kTitleHint, AmountRefusedMessage(kAmountCaption, AmountKind::PositiveMoney));
        return false;
    }
    // A quick check on the grid total before touching the database; step 588 repeats it against
    // the stored orders.
    if (!Money::Read(total_).isNegative()) {
        prompter_.tell(kTitleHint, kNothingTickedMessage);
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, FillPlaceholder(kConfirmFormat, "%s", *typed))) {
        return false;
    }
    const Money amount = Money::Read(*typed);
    std::string newBalance;
    std::vector<std::pair<size_t, std::string>> paid;
    HistoryRow record;
    try {
        // The debts and the balance are read under the unit's write lock: what is checked is
        // what the write-off changes.
        Database::Transaction unit(db_);
        const Money debt = StoredTickedDebt();
        if (debt.isZero()) {
            // While the unit is open, UnitPrompter holds this message until the unit ends.
            prompter_.tell(kTitleHint, kNothingTickedMessage);
            return false;
        }
        // More than the ticked debts would take money that pays nothing.
        if (amount > debt) {
            prompter_.tell(kTitleHint, FillPlaceholder(kOverpayMessage, "%s", debt.text()));
            return false;
        }
        if (payment == Payment::Deposit) {
            // The deposit must cover every ticked debt, whatever the amount typed.
            if (DepositLedger(db_).balance(customer_) < debt) {
                prompter_.tell(kTitleHint, kDepositTooSmallMessage);
                return false;
            }
            // Kept aside so the shown balance changes only after the commit.
            newBalance = PayFromDeposit(*typed, handler);
        }
        paid = SpreadPayment(amount);
        record = StoreWriteOff(debt, *typed, handler, remark, payment);
        std::string orders;
        for (const auto& [row, owed] : paid) {
            // Built from the grid's old texts, for example "A001:-30.00->0 A002:-40.00->-20.00".
            orders += (orders.empty() ? "" : " ") + debts_[row].order + ":" + debts_[row].owed +
                      "->" + owed;
        }
        AuditLog::Record(db_, clock_.now(), AuditLog::kWriteOff, customer_,
                         AuditLog::Fields({{"欠款", debt.text()}}),
                         AuditLog::Fields({{"核销金额", *typed},
                                           {"方式", PaymentName(payment)},
                                           {"订单", orders},
                                           {"经手人", handler},
                                           {"备注", remark}}));
        // Each early return above leaves the unit without this commit.
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication,
                       e.shownInstead(FillPlaceholder(kFailedMessage, "%s", e.messageText())));
        return false;
    }
    // The grid and the balance are updated only once everything is stored.
    if (!newBalance.empty()) {
        balance_ = newBalance;
    }
    for (const auto& [row, owed] : paid) {
        debts_[row].owed = owed;
    }
    history_.push_back(std::move(record));
    // Re-summing drops the paid rows out of the total.
    SumTickedDebts();
    prompter_.tell(kTitleApplication, kDoneMessage);
    return true;
}

}  // namespace fotodesk
