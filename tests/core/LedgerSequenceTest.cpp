#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "EngineTest.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "customer/CustomerRecords.h"
#include "customer/DebtWriteOff.h"
#include "customer/PrepaidDeposits.h"
#include "history/OrderHistory.h"
#include "order/OrderDesk.h"
#include "order/OrderTakings.h"
#include "till/ShiftClose.h"
#include "users/RightsSet.h"
#include "users/UserAdministration.h"

namespace fotodesk {
namespace {

// Says yes to every question and counts the messages, as an operator who confirms everything.
class ConfirmingPrompter : public Prompter {
public:
    void tell(const std::string&, const std::string&) override { ++told; }
    bool ask(const std::string&, const std::string&) override { return true; }
    int told = 0;
};

Money Debt(const std::string& xs, const std::string& je, const std::string& yh) {
    const Money owed = Money::Read(xs) - (Money::Read(je) - Money::Read(yh));
    return owed.isNegative() ? owed : Money();
}

// Runs generated sequences of counter and ledger actions, one or two customers at a time,
// against a model of what each customer's deposit and debt must be, and checks after every
// step that the stored figures add up and agree with the model.
class LedgerSequence {
public:
    LedgerSequence(unsigned seed, Database::Kind kind) : t_(kind), rng_(seed) {
        // Each commit is made durable in production; the sequence only needs its figures.
        if (kind == Database::Kind::Sqlite) {
            t_.db().execute("PRAGMA synchronous=OFF");
        }
        desk_.Start();
        for (const char* name : {"张三", "李四", "O'Neil"}) {
            addCustomer(name);
        }
        // The second operator has an account, so that it can be renamed.
        UserAdministration users(t_.db(), prompter_, operators_[0]);
        users.load();
        EXPECT_TRUE(users.add(operators_[1], "", ""));
        t_.db().setActor({operators_[0], "前台1"});
    }

    void run(int steps) {
        for (step_ = 0; step_ < steps && !::testing::Test::HasFailure(); ++step_) {
            // Two operators take turns at the counter, each with a shift of their own.
            if (pick(8) == 0) {
                t_.db().setActor(
                    {operators_[size_t(pick(2))], "前台" + std::to_string(pick(2) + 1)});
            }
            switch (pick(12)) {
                case 0:
                case 1:
                case 2:
                    order();
                    break;
                case 3:
                    topUp();
                    break;
                case 4:
                    refund();
                    break;
                case 5:
                    writeOff(DebtWriteOff::Payment::Cash);
                    break;
                case 6:
                    writeOff(DebtWriteOff::Payment::Deposit);
                    break;
                case 7:
                    pick(2) ? rename() : addCustomer("新客户" + std::to_string(step_));
                    break;
                case 8:
                    removeCustomer();
                    break;
                case 9:
                    deleteOrder();
                    break;
                case 10:
                    closeShift();
                    break;
                case 11:
                    renameOperator();
                    break;
            }
            checkInvariants();
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    Money someMoney(int64_t maxCents) {
        return Money::FromCents(std::uniform_int_distribution<int64_t>(1, maxCents)(rng_));
    }
    std::string context() const { return "step " + std::to_string(step_) + ": " + last_; }

    // An amount as an operator types it: plain, full-width, with a sign or blanks; now and
    // then a text the rule must refuse.
    std::string typed(Money amount, bool& valid) {
        valid = true;
        std::string text = amount.text();
        switch (pick(8)) {
            case 0: {
                std::string wide;
                for (char c : text) {
                    wide += c == '.' ? std::string("．")
                                     : std::string("\xEF\xBC") + char(0x90 + (c - '0'));
                }
                return wide;
            }
            case 1:
                return " +" + text + " ";
            case 2:
                valid = false;
                return std::vector<std::string>{"abc",  "1e400", "inf",      "0.001",
                                                "20元", "--5",   "-" + text, " 1 200 "}[size_t(
                    pick(8))];
            default:
                return text;
        }
    }

    std::string someCustomer() {
        auto it = model_.begin();
        std::advance(it, pick(int(model_.size())));
        return it->first;
    }

    void addCustomer(const std::string& name) {
        last_ = "add " + name;
        CustomerRecords records(t_.db(), prompter_, RightsSet::all());
        CustomerFields boxes;
        boxes.name = name;
        ASSERT_GE(records.add(boxes), 0) << context();
        model_[name];
    }

    void order() {
        // The walk-in customer buys too; only stored customers pay from a deposit.
        const bool walkIn = pick(4) == 0;
        const std::string customer = walkIn ? std::string(kWalkInCustomer) : someCustomer();
        desk_.ChangeCustomer(customer);
        const auto& services = desk_.catalogue().services();
        Money total;
        for (int lines = 1 + pick(3); lines > 0; --lines) {
            const size_t row = size_t(pick(int(services.size())));
            desk_.AddService(row);
            total += Money::Read(services[row].specialPrice);
        }
        // An in-place quantity on the first line.
        if (pick(3) == 0) {
            const OrderLine first = desk_.sheet().line(0);
            const int quantity = 1 + pick(4);
            ASSERT_TRUE(desk_.EditCell(0, OrderLine::kQuantity, std::to_string(quantity)));
            total += Money::Read(first[OrderLine::kUnitPrice]) *
                     (quantity - ReadInt(first[OrderLine::kQuantity]));
        }
        Money discount;
        if (pick(3) == 0 && total.cents() > 0) {
            discount = Money::FromCents(pick(int(std::min<int64_t>(total.cents(), 1000))));
            desk_.sheet().setDiscountChecked(true);
            desk_.sheet().setDiscount(discount.text());
        }
        const Money receivable = total - discount;
        auto method = static_cast<PaymentMethod>(pick(3));
        if (walkIn && method == PaymentMethod::Deposit) {
            method = PaymentMethod::Cash;
        }
        desk_.SetPaymentMethod(method);
        Money received = receivable;
        if (method == PaymentMethod::Cash) {
            received = Money::FromCents(receivable.cents() + pick(3000) - 1000);
            if (received.isNegative()) {
                received = Money();
            }
            desk_.sheet().setReceived(received.text());
        } else if (method == PaymentMethod::Credit) {
            received = Money();
        }
        last_ = "order of " + customer + " for " + receivable.text() + " by method " +
                std::to_string(int(method));
        EXPECT_EQ(desk_.sheet().cashier().receivable, receivable.text()) << context();
        const std::string change = desk_.sheet().cashier().change;
        const std::string number = desk_.counter().orderNumber;

        Account& account = accountOf(customer);
        // Nobody can collect a walk-in customer's debt, so a sale that would leave one is
        // refused and stays on screen.
        const bool expected =
            (method != PaymentMethod::Deposit || !(receivable > account.balance)) &&
            !(walkIn && received < receivable);
        clock_.advanceSeconds(1);
        const bool saved = desk_.SaveOrder(RightsSet::all(), nullptr);
        ASSERT_EQ(saved, expected) << context();
        if (!saved) {
            desk_.ClearOrder();
            return;
        }
        // What the order stores is what the counter showed: the amount to receive, and the
        // cash taken less the change given.
        Rows stored = t_.db().query("select je,yh,xs from lsdj where dh=?", {number});
        ASSERT_EQ(stored.size(), 1u) << context();
        const Money storedDue =
            Money::Read(stored[0].text("je")) - Money::Read(stored[0].text("yh"));
        const Money storedReceived = Money::Read(stored[0].text("xs"));
        EXPECT_EQ(storedDue, receivable) << context();
        EXPECT_EQ(storedReceived, received) << context();
        EXPECT_EQ((storedReceived - storedDue).text(), change) << context();

        const Money owed = received - receivable;
        if (owed.isNegative()) {
            account.debt += owed;
        }
        if (method == PaymentMethod::Cash) {
            till_ += owed.isNegative() ? received : receivable;
            drawer() += owed.isNegative() ? received : receivable;
        }
        saved_[number] = {
            op(), clock_.now().isoText(),
            method == PaymentMethod::Cash ? (owed.isNegative() ? received : receivable) : Money(),
            method == PaymentMethod::Deposit ? receivable : Money()};
        if (method == PaymentMethod::Deposit) {
            account.balance -= receivable;
            depositPaid_[number] = receivable;
        }
        orders_[number] = customer;
    }

    void topUp() { deposit(PrepaidDeposits::TopUp); }
    void refund() { deposit(PrepaidDeposits::Refund); }

    void deposit(PrepaidDeposits::Kind kind) {
        const std::string customer = someCustomer();
        const Money amount = someMoney(kind == PrepaidDeposits::Refund ? 20000 : 10000);
        bool valid = false;
        const std::string text = typed(amount, valid);
        last_ = std::string(PrepaidDeposits::kindText(kind)) + " " + text + " for " + customer;
        PrepaidDeposits deposits(t_.db(), prompter_, clock_, customer);
        deposits.load();
        Money& balance = model_[customer].balance;
        const bool expected = valid && (kind == PrepaidDeposits::TopUp || !(amount > balance));
        // The date box: untouched, or set to the customer's paper, often before the last close
        // or on an earlier day; the movement counts when it is booked all the same.
        std::optional<LocalDateTime> paper;
        if (pick(2) == 0) {
            paper = clock_.now().plusSeconds(-pick(2 * 86400));
            last_ += " dated " + paper->isoText();
        }
        const int told = prompter_.told;
        const bool booked = deposits.book(kind, text, "管理员", "", paper) >= 0;
        ASSERT_EQ(booked, expected) << context();
        EXPECT_GT(prompter_.told, told) << context();  // saved, or why not
        if (booked) {
            balance += kind == PrepaidDeposits::TopUp ? amount : -amount;
            till_ += kind == PrepaidDeposits::TopUp ? amount : -amount;
            drawer() += kind == PrepaidDeposits::TopUp ? amount : -amount;
            // Stamped with the moment of booking, the paper's date only beside it; so is the
            // audit row.
            Rows stored = t_.db().query("select sj, khrq from yck order by bh desc limit 1");
            EXPECT_EQ(stored[0].text("sj"), clock_.now().isoText()) << context();
            EXPECT_EQ(stored[0].text("khrq"), paper ? paper->isoText() : "") << context();
            Rows audit = t_.db().query("select sj from czrz order by bh desc limit 1");
            EXPECT_EQ(audit[0].text("sj"), clock_.now().isoText()) << context();
        }
        // One more click on 保存: the window has emptied the amount after a booking, so nothing
        // is booked and nothing said; a refused text stays and is refused again.
        if (pick(3) == 0) {
            const size_t movements = t_.db().query("select bh from yck").size();
            const int toldBefore = prompter_.told;
            const bool again = deposits.book(kind, booked ? "" : text, "管理员", "", paper) >= 0;
            EXPECT_FALSE(again) << context() << " clicked again";
            EXPECT_EQ(prompter_.told, toldBefore + (booked ? 0 : 1)) << context();
            EXPECT_EQ(t_.db().query("select bh from yck").size(), movements) << context();
        }
    }

    void writeOff(DebtWriteOff::Payment payment) {
        const std::string customer = someCustomer();
        Account& account = model_[customer];
        const Money owed = -account.debt;
        const Money amount = someMoney(std::max<int64_t>(owed.cents() + 500, 100));
        bool valid = false;
        const std::string text = typed(amount, valid);
        last_ = "write-off " + text + " for " + customer + " by " + std::to_string(int(payment));
        DebtWriteOff debts(t_.db(), prompter_, clock_, customer);
        debts.open();
        const bool byDeposit = payment == DebtWriteOff::Payment::Deposit;
        const bool expected = valid && owed.cents() > 0 && !(amount > owed) &&
                              (!byDeposit || !(owed > account.balance));
        const bool done = debts.writeOff(text, payment, "管理员", "");
        ASSERT_EQ(done, expected) << context() << " owed " << owed.text();
        if (done) {
            account.debt += amount;
            if (byDeposit) {
                account.balance -= amount;
                depositLines_[op()].writeOffs += amount;
            } else {
                till_ += amount;
                drawer() += amount;
            }
            // One more click on 确认核销 with the amount box the window has emptied.
            if (pick(3) == 0) {
                const size_t records = t_.db().query("select bh from hxjl").size();
                const int told = prompter_.told;
                EXPECT_FALSE(debts.writeOff("", payment, "管理员", "")) << context();
                EXPECT_EQ(prompter_.told, told) << context();
                EXPECT_EQ(t_.db().query("select bh from hxjl").size(), records) << context();
            }
        }
    }

    void rename() {
        const std::string from = someCustomer();
        // Now and then the name of another customer, which is refused.
        const std::string to = pick(4) == 0 ? someCustomer() : from + "·" + std::to_string(step_);
        last_ = "rename " + from + " to " + to;
        CustomerRecords records(t_.db(), prompter_, RightsSet::all());
        records.load();
        int row = 0;
        while (records.rows()[size_t(row)].fields.name != from) {
            ++row;
        }
        CustomerFields boxes = records.rows()[size_t(row)].fields;
        boxes.name = to;
        // The same name changes only the other fields; another customer's name is refused.
        const bool expected = to == from || !model_.count(to);
        ASSERT_EQ(records.change(row, boxes), expected) << context();
        if (expected && to != from) {
            model_[to] = model_[from];
            model_.erase(from);
            for (auto& [number, customer] : orders_) {
                if (customer == from) {
                    customer = to;
                }
            }
            if (desk_.currentCustomer() == from) {
                desk_.ChangeCustomer(kWalkInCustomer);
            }
        }
    }

    void removeCustomer() {
        if (model_.size() < 2) {
            return;
        }
        const std::string name = someCustomer();
        last_ = "delete " + name;
        CustomerRecords records(t_.db(), prompter_, RightsSet::all());
        records.load();
        int row = 0;
        while (records.rows()[size_t(row)].fields.name != name) {
            ++row;
        }
        const Account& account = model_[name];
        const bool expected = account.balance.isZero() && account.debt.isZero();
        ASSERT_EQ(records.remove(row), expected) << context();
        if (expected) {
            model_.erase(name);
            if (desk_.currentCustomer() == name) {
                desk_.ChangeCustomer(kWalkInCustomer);
            }
        }
    }

    void deleteOrder() {
        if (orders_.empty()) {
            return;
        }
        auto it = orders_.begin();
        std::advance(it, pick(int(orders_.size())));
        const std::string number = it->first;
        const std::string customer = it->second;
        last_ = "delete order " + number + " of " + customer;
        Rows stored = t_.db().query("select je,yh,xs from lsdj where dh=?", {number});
        ASSERT_EQ(stored.size(), 1u) << context();
        const Money debt = Debt(stored[0].text("xs"), stored[0].text("je"), stored[0].text("yh"));

        OrderHistory history(t_.db(), prompter_, RightsSet::all(), clock_);
        HistoryFilter filter;
        filter.dateRange = false;
        filter.orderNumber = number;
        history.query(filter);
        ASSERT_EQ(history.orders().size(), 1u) << context();
        history.select(0);
        ASSERT_TRUE(history.deleteSelected()) << context();
        orders_.erase(it);
        if (model_.count(customer) || customer == kWalkInCustomer) {
            accountOf(customer).debt -= debt;
            if (auto paid = depositPaid_.find(number); paid != depositPaid_.end()) {
                accountOf(customer).balance += paid->second;
            }
        } else {
            EXPECT_TRUE(debt.isZero()) << context();
        }
        depositPaid_.erase(number);
        // An order of a shift still open drops out of it; one a close has counted gives its
        // cash back out of the drawer of whoever deletes it.
        const Saved& saved = saved_[number];
        const auto closed = lastClose_.find(saved.by);
        if (closed == lastClose_.end() || saved.at > closed->second) {
            drawers_[saved.by] -= saved.cash;
        } else {
            drawer() -= saved.cash;
            depositLines_[op()].returned += saved.deposit;
        }
        saved_.erase(number);
    }

    // The second operator's login is renamed in 权限设置 by whoever is at the counter, now and
    // then to the administrator's name, which is refused, or back to a name it had before.
    // Its open shift, its closes and the orders it saved go with it.
    void renameOperator() {
        const std::string from = operators_[1];
        std::string to = "店员" + std::to_string(step_);
        if (const int choice = pick(4); choice == 0) {
            to = operators_[0];
        } else if (choice == 1 && !formerNames_.empty()) {
            to = formerNames_[size_t(pick(int(formerNames_.size())))];
        }
        const bool atTheCounter = op() == from;
        last_ = "rename operator " + from + " to " + to + " by " + op();
        UserAdministration users(t_.db(), prompter_, op());
        users.load();
        size_t row = 0;
        while (users.users()[row].loginName != from) {
            ++row;
        }
        const bool expected = to != operators_[0];
        ASSERT_EQ(users.change(row, {to, "", "", false, "", "", users.rightsOf(row)}), expected)
            << context();
        if (!expected || to == from) {
            return;
        }
        // The operator at the counter goes on under the new name.
        EXPECT_EQ(op(), atTheCounter ? to : operators_[0]) << context();
        formerNames_.push_back(from);
        operators_[1] = to;
        for (auto* byName : {&drawers_, &floats_}) {
            if (auto it = byName->find(from); it != byName->end()) {
                (*byName)[to] = it->second;
                byName->erase(from);
            }
        }
        if (auto it = lastClose_.find(from); it != lastClose_.end()) {
            lastClose_[to] = it->second;
            lastClose_.erase(from);
        }
        if (auto it = depositLines_.find(from); it != depositLines_.end()) {
            depositLines_[to] = it->second;
            depositLines_.erase(from);
        }
        for (auto& [number, saved] : saved_) {
            if (saved.by == from) {
                saved.by = to;
            }
        }
    }

    std::string op() { return t_.db().actor().operatorName; }
    Money& drawer() { return drawers_[op()]; }

    // The operator counts the drawer, now and then wrongly, and closes the shift.
    void closeShift() {
        last_ = "close the shift of " + op();
        ShiftClose close(t_.db(), prompter_, clock_, Operator{op(), RightsSet::all()});
        close.loadCurrentShift();
        const Money expected = floats_[op()] + drawer();
        ASSERT_EQ(close.figures().expectedCash(), expected) << context();
        const Money counted =
            std::max(Money(), expected + Money::FromCents(pick(3) == 0 ? pick(2001) - 1000 : 0));
        const auto record = close.close(counted.text(), "");
        ASSERT_TRUE(record.has_value()) << context();
        EXPECT_EQ(record->figures.expectedCash(), expected) << context();
        EXPECT_EQ(record->difference, counted - expected) << context();
        // The deposit lines of the shift, which the drawer does not hold.
        EXPECT_EQ(record->figures.debtsPaidDeposit, depositLines_[op()].writeOffs) << context();
        EXPECT_EQ(record->figures.deletedOrdersDeposit, depositLines_[op()].returned) << context();
        depositLines_[op()] = {};
        checkAgainstHistoryAndLedger(*record);
        closes_[record->bh] = *record;
        lastClose_[op()] = record->closedAt;
        floats_[op()] = counted;
        drawer() = Money();
        // The next shift starts after the second of this close.
        clock_.advanceSeconds(1);
    }

    // The close counts what the order history lists for the operator and period, and the
    // deposit payments its ledger holds for those orders.
    void checkAgainstHistoryAndLedger(const ShiftCloseRecord& close) {
        const ShiftFigures& f = close.figures;
        OrderHistory history(t_.db(), prompter_, RightsSet::all(), clock_);
        HistoryFilter filter;
        filter.dateRange = false;
        filter.operatorName = f.operatorName;
        history.query(filter);
        long long orders = 0;
        Money sales;
        Money depositPaid;
        for (const HistoryOrder& order : history.orders()) {
            const std::string& at = order[HistoryOrder::kTime];
            if (!(at > f.period.from && at <= f.period.to)) {
                continue;
            }
            ++orders;
            sales += Money::Read(order[HistoryOrder::kAmount]);
            for (auto row :
                 t_.db().query("select je from yck where lx=?",
                               {DepositLedger::OrderPaymentKind(order[HistoryOrder::kOrder])})) {
                depositPaid -= Money::Read(row.text("je"));
            }
        }
        EXPECT_EQ(f.orders, orders) << context();
        EXPECT_EQ(f.sales, sales) << context();
        EXPECT_EQ(f.depositPayments, depositPaid) << context();
        Money topUps;
        Money refunds;
        for (auto row : t_.db().query(
                 "select lx,je from yck where czy=? and sj>? and sj<=? and lx in (?,?)",
                 {f.operatorName, f.period.from, f.period.to, std::string(DepositLedger::kTopUp),
                  std::string(DepositLedger::kRefund)})) {
            (row.text("lx") == DepositLedger::kTopUp ? topUps : refunds) +=
                Money::Read(row.text("je"));
        }
        EXPECT_EQ(f.topUpsCash, topUps) << context();
        EXPECT_EQ(f.refundsCash, -refunds) << context();
    }

    // The invariants, each written once.
    void checkInvariants() {
        std::set<std::string> stored;
        for (auto row : t_.db().query("select kh from custominfo")) {
            stored.insert(row.text("kh"));
        }
        std::set<std::string> modelled;
        for (const auto& [name, account] : model_) {
            modelled.insert(name);
        }
        ASSERT_EQ(stored, modelled) << context();

        // Every balance is the sum of its movements, each movement's ye is the running sum,
        // and no balance is negative.
        std::map<std::string, Money> balances;
        for (auto row : t_.db().query("select kh,je,ye from yck order by bh")) {
            Money& balance = balances[row.text("kh")];
            balance += Money::Read(row.text("je"));
            ASSERT_EQ(row.text("ye"), balance.text()) << context() << " for " << row.text("kh");
            ASSERT_FALSE(balance.isNegative()) << context();
        }
        // Every debt is what the orders still owe, and the write-off window lists the same.
        std::map<std::string, Money> debts;
        for (auto row : t_.db().query("select khmc,je,yh,xs from lsdj")) {
            debts[row.text("khmc")] += Debt(row.text("xs"), row.text("je"), row.text("yh"));
        }
        for (const auto& [name, account] : model_) {
            EXPECT_EQ(balances[name], account.balance) << context() << " balance of " << name;
            EXPECT_EQ(debts[name], account.debt) << context() << " debt of " << name;
        }
        EXPECT_EQ(debts[kWalkInCustomer], walkIn_.debt) << context();
        if (const std::string customer = someCustomer(); true) {
            DebtWriteOff listed(t_.db(), prompter_, clock_, customer);
            listed.open();
            EXPECT_EQ(listed.totalText(), model_[customer].debt.text()) << context();
        }
        // Money belongs to customers that exist: a name without a record holds neither a
        // deposit nor a debt, and keeps no prices.
        for (const auto& [name, balance] : balances) {
            EXPECT_TRUE(stored.count(name) || balance.isZero()) << context() << " " << name;
        }
        for (const auto& [name, debt] : debts) {
            EXPECT_TRUE(stored.count(name) || name == kWalkInCustomer || debt.isZero())
                << context() << " " << name;
        }
        for (const char* table : {"ywkd", "pmj"}) {
            Rows orphans =
                t_.db().query(std::string("select distinct kh from ") + table +
                                  " where kh<>? and kh not in (select kh from custominfo)",
                              {std::string(kTemplateCustomer)});
            EXPECT_TRUE(orphans.empty()) << context() << " prices of " << orphans[0].text("kh");
        }
        ASSERT_FALSE(till_.isNegative() && till_ < -Money::FromCents(1'000'000'000)) << context();

        // Each operator's drawer should hold the float left at the last close plus the cash
        // movements since, and a closed shift keeps its figures whatever happened after.
        for (const std::string& name : operators_) {
            ShiftClose close(t_.db(), prompter_, clock_, Operator{name, RightsSet::all()});
            close.loadCurrentShift();
            EXPECT_EQ(close.figures().expectedCash(), floats_[name] + drawers_[name])
                << context() << " drawer of " << name;
            for (const ShiftCloseRecord& storedClose : ShiftClose::Closes(t_.db(), name, 1000)) {
                const ShiftCloseRecord& made = closes_.at(storedClose.bh);
                EXPECT_EQ(storedClose.figures.expectedCash(), made.figures.expectedCash())
                    << context();
                EXPECT_EQ(storedClose.figures.orders, made.figures.orders) << context();
                EXPECT_EQ(storedClose.figures.sales, made.figures.sales) << context();
                EXPECT_EQ(storedClose.counted, made.counted) << context();
                EXPECT_EQ(storedClose.figures.debtsPaidDeposit, made.figures.debtsPaidDeposit)
                    << context();
                EXPECT_EQ(storedClose.figures.deletedOrdersDeposit,
                          made.figures.deletedOrdersDeposit)
                    << context();
                EXPECT_EQ(storedClose.difference, made.difference) << context();
            }
        }
        // A name the second operator had before keeps nothing: it all went with the rename.
        for (const std::string& name : formerNames_) {
            if (std::find(operators_.begin(), operators_.end(), name) != operators_.end()) {
                continue;
            }
            ShiftClose close(t_.db(), prompter_, clock_, Operator{name, RightsSet::all()});
            close.loadCurrentShift();
            EXPECT_EQ(close.figures().orders, 0) << context() << " former name " << name;
            EXPECT_TRUE(close.figures().expectedCash().isZero()) << context() << " " << name;
            EXPECT_TRUE(ShiftClose::Closes(t_.db(), name, 1).empty()) << context() << " " << name;
        }
    }

    struct Account {
        Money balance;
        Money debt;  // zero or negative
    };
    Account& accountOf(const std::string& name) {
        return name == kWalkInCustomer ? walkIn_ : model_[name];
    }

    testing::TestDatabase t_;
    ConfirmingPrompter prompter_;
    FixedClock clock_{LocalDateTime{2026, 12, 1, 9, 0, 0}};
    OrderDesk desk_{t_.db(), prompter_, clock_};
    std::mt19937 rng_;
    int step_ = 0;
    std::string last_;
    std::map<std::string, Account> model_;  // the stored customers
    Account walkIn_;
    std::map<std::string, std::string> orders_;  // stored order number → customer
    std::map<std::string, Money> depositPaid_;   // order number → paid from the deposit
    Money till_;                                 // cash in minus cash out

    // Who saved an order, when, the cash it kept and what it took from the deposit.
    struct Saved {
        std::string by;
        std::string at;
        Money cash;
        Money deposit;
    };
    // The deposit lines of an operator's shift since the last close.
    struct DepositLines {
        Money writeOffs;  // debts paid from the deposit
        Money returned;   // deposit given back for deleted orders of closed shifts
    };
    std::vector<std::string> operators_ = {"管理员", "店员甲"};  // the second can be renamed
    std::vector<std::string> formerNames_;                       // its names before, oldest first
    std::map<std::string, Saved> saved_;                         // order number → its save
    std::map<std::string, Money> drawers_;              // operator → cash since the last close
    std::map<std::string, Money> floats_;               // operator → cash left at the last close
    std::map<std::string, std::string> lastClose_;      // operator → time of the last close
    std::map<long long, ShiftCloseRecord> closes_;      // as each close stored them
    std::map<std::string, DepositLines> depositLines_;  // operator → since the last close
};

class LedgerSequenceTest : public testing::EngineTest {};
FOTODESK_ON_BOTH_ENGINES(LedgerSequenceTest);

TEST_P(LedgerSequenceTest, GeneratedCounterAndLedgerActionsKeepEveryFigureRight) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LedgerSequence(seed, GetParam()).run(1000);
    }
}

}  // namespace
}  // namespace fotodesk
