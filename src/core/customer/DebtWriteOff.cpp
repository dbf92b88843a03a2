#include "DebtWriteOff.h"

#include "CustomerText.h"
#include "DepositLedger.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"

namespace fotodesk {
namespace {

// The customer's orders, oldest first, so that a write-off pays the oldest debts first.
constexpr const char* kOrdersSql =
    "select rowid,dh,sj,je,yh,xs from lsdj where khmc=? order by sj,dh,rowid";

double Due(const Rows::Row& order) {
    return ReadDouble(order.text("je")) - ReadDouble(order.text("yh"));
}

}  // namespace

DebtWriteOff::DebtWriteOff(Database& db, Prompter& prompter, const Clock& clock,
                           std::string customer)
    : db_(db), prompter_(prompter), clock_(clock), customer_(std::move(customer)) {}

void DebtWriteOff::open() {
    LoadDebtList();
    loadBalance();
    loadHistory();
}

void DebtWriteOff::LoadDebtList() {
    debts_.clear();
    double total = 0;
    try {
        for (const auto& order : db_.query(kOrdersSql, {customer_})) {
            const double owed = ReadDouble(order.text("xs")) - Due(order);
            if (owed < 0) {
                debts_.push_back({static_cast<int>(debts_.size()) + 1, true,
                                  DisplayDateTime(order.text("sj")), order.text("dh"),
                                  FormatMoney(owed)});
                total += owed;
            }
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    total_ = FormatMoney(total);
}

void DebtWriteOff::loadBalance() {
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
        if (!db_.hasTable("hxjl")) {
            db_.execute(SchemaUpgrade::kCreateWriteOffs);
        }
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
    double sum = 0;
    for (const DebtRow& row : debts_) {
        if (row.ticked) {
            sum += ReadDouble(row.owed);
        }
    }
    total_ = FormatMoney(sum);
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
    DepositLedger ledger(db_);
    ledger.ensureTable();
    return ledger
        .book(customer_, clock_.now(), DepositLedger::kWriteOff, "-" + AmountAsStored(amountText),
              handler, "")
        .ye;
}

std::vector<std::pair<size_t, std::string>> DebtWriteOff::SpreadPayment(double amount) {
    std::vector<std::pair<size_t, std::string>> paid;
    double rest = amount;
    for (const auto& order : db_.query(kOrdersSql, {customer_})) {
        if (!(rest > 0)) {
            break;
        }
        const double due = Due(order);
        const double received = ReadDouble(order.text("xs"));
        const double owed = received - due;
        if (!(owed < 0)) {
            continue;
        }
        const std::string dh = order.text("dh");
        size_t row = 0;
        while (row < debts_.size() && !(debts_[row].ticked && debts_[row].order == dh)) {
            ++row;
        }
        if (row == debts_.size()) {
            continue;  // not ticked: it keeps its debt
        }
        std::string newReceived;
        // Amounts are money in cents: a debt within half a cent of the rest is covered by it,
        // so that rounding noise never leaves a debt of 0.00 behind.
        if (-owed > rest + 0.005) {
            newReceived = FormatMoney(received + rest);
            paid.emplace_back(row, FormatMoney(ReadDouble(newReceived) - due));
            rest = 0;
        } else {
            newReceived = FormatMoney(due);
            paid.emplace_back(row, "0");
            rest += owed;
        }
        db_.execute("update lsdj set xs=? where rowid=?",
                    {newReceived, std::stoll(order.text("rowid"))});
    }
    return paid;
}

DebtWriteOff::HistoryRow DebtWriteOff::StoreWriteOff(const std::string& amountText,
                                                     const std::string& handler,
                                                     const std::string& remark) {
    if (!db_.hasTable("hxjl")) {
        db_.execute(SchemaUpgrade::kCreateWriteOffs);
    }
    const LocalDateTime now = clock_.now();
    const std::string debt = FormatMoney(-ReadDouble(total_));
    db_.insert("hxjl", {{"kh", customer_},
                        {"sj", now.isoText()},
                        {"je", debt},
                        {"sje", amountText},
                        {"jsr", handler},
                        {"bz", remark}});
    return {static_cast<int>(history_.size()) + 1,
            DisplayDateTime(now.isoText()),
            debt,
            amountText,
            handler,
            remark};
}

bool DebtWriteOff::writeOff(const std::string& amountText, Payment payment,
                            const std::string& handler, const std::string& remark) {
    if (amountText.empty()) {
        return false;
    }
    const auto amount = ReadAmount(amountText);
    if (!amount) {
        prompter_.tell(kTitleHint, kBadAmountMessage);
        return false;
    }
    const double ticked = ReadDouble(total_);
    if (!(ticked < 0)) {
        prompter_.tell(kTitleHint, kNothingTickedMessage);
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, FillPlaceholder(kConfirmFormat, "%s", amountText))) {
        return false;
    }
    std::string newBalance;
    std::vector<std::pair<size_t, std::string>> paid;
    HistoryRow record;
    try {
        Database::Transaction unit(db_);
        if (payment == Payment::Deposit) {
            // The deposit must cover every ticked debt, whatever the amount typed.
            const double balance = DepositLedger(db_).balance(customer_);
            if (balance + ticked < 0) {
                prompter_.tell(kTitleHint, kDepositTooSmallMessage);
                return false;
            }
            // More than the ticked debts would take deposit money that pays nothing.
            if (*amount > -ticked + 0.005) {
                prompter_.tell(kTitleHint, kDepositOverpayMessage);
                return false;
            }
            newBalance = PayFromDeposit(amountText, handler);
        }
        paid = SpreadPayment(*amount);
        record = StoreWriteOff(amountText, handler, remark);
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, FillPlaceholder(kFailedMessage, "%s", e.messageText()));
        return false;
    }
    if (!newBalance.empty()) {
        balance_ = newBalance;
    }
    for (const auto& [row, owed] : paid) {
        debts_[row].owed = owed;
    }
    history_.push_back(std::move(record));
    SumTickedDebts();
    prompter_.tell(kTitleApplication, kDoneMessage);
    return true;
}

}  // namespace fotodesk
