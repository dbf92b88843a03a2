#include "Settlement.h"

#include <algorithm>

#include "OrderSheet.h"
#include "OrderTakings.h"
#include "common/AmountInput.h"
#include "common/Money.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "customer/DepositLedger.h"
#include "data/Database.h"
#include "users/RightsSet.h"

namespace fotodesk {

std::string Settlement::MakeOrderNumber(const LocalDateTime& at) {
    return at.compactText();
}

void Settlement::NewOrderNumber() {
    counter_.orderNumber = MakeOrderNumber(clock_.now());
}

void Settlement::SetPaymentMethod(PaymentMethod method) {
    counter_.paymentMethod = method;
    // A deposit pays exactly the amount to receive and gives no change, so 现收 follows 应收
    // and cannot be typed; credit receives nothing.
    switch (method) {
        case PaymentMethod::Credit:
            sheet_.setReceivedRule(ReceivedRule::Nothing);
            counter_.receivedEnabled = false;
            break;
        case PaymentMethod::Deposit:
            sheet_.setReceivedRule(ReceivedRule::Receivable);
            counter_.receivedEnabled = false;
            break;
        case PaymentMethod::Cash:
            sheet_.setReceivedRule(ReceivedRule::Typed);
            counter_.receivedEnabled = true;
            break;
    }
}

std::optional<Settlement::Amounts> Settlement::CheckAmounts() {
    const CashierTexts& c = sheet_.cashier();
    Amounts amounts;
    auto received = CheckAmountInput(c.received, AmountKind::Money);
    if (!received) {
        prompter_.tell(kTitleHint, AmountRefusedMessage("现收", AmountKind::Money));
        return std::nullopt;
    }
    amounts.received = *received;
    if (c.discountChecked && !c.discount.empty()) {
        auto discount = CheckAmountInput(c.discount, AmountKind::Money);
        if (!discount) {
            prompter_.tell(kTitleHint, AmountRefusedMessage("优惠", AmountKind::Money));
            return std::nullopt;
        }
        if (Money::Read(*discount) > Money::Read(c.totalAmount)) {
            prompter_.tell(kTitleHint, kDiscountTooLargeMessage);
            return std::nullopt;
        }
        amounts.discount = *discount;
    }
    return amounts;
}

bool Settlement::SaveOrder(const RightsSet& rights, const std::string& currentCustomer) {
    if (!CheckRight(rights, Right::TakeOrders, prompter_)) {
        return false;
    }
    if (counter_.paymentMethod == PaymentMethod::Credit) {
        sheet_.setReceived("0");
    }
    orderTime_ = clock_.now();
    if (numberWasTaken_) {
        counter_.orderNumber = MakeOrderNumber(orderTime_);
        numberWasTaken_ = false;
    }
    if (counter_.customerText.empty()) {
        prompter_.tell(kTitleHint, kCustomerMissingMessage);
        return false;
    }
    const CashierTexts& c = sheet_.cashier();
    if (c.receivable.empty() || c.received.empty()) {
        prompter_.tell(kTitleHint, kReceivedMissingMessage);
        return false;
    }
    const auto amounts = CheckAmounts();
    if (!amounts) {
        return false;
    }
    // The screen, the question and the stored order show the amounts in half-width form.
    if (counter_.paymentMethod == PaymentMethod::Cash) {
        sheet_.setReceived(amounts->received);
    }
    if (c.discountChecked) {
        sheet_.setDiscount(amounts->discount);
    }
    const bool byDeposit = counter_.paymentMethod == PaymentMethod::Deposit;
    const bool leavesDebt = Money::Read(c.change).isNegative();
    try {
        // The deposit of a name typed into the box, or of the walk-in customer, belongs to
        // nobody: only the chosen, stored customer pays from a deposit.
        if (byDeposit &&
            (counter_.customerText != currentCustomer || counter_.customerText == kWalkInCustomer ||
             !isStoredCustomer(currentCustomer))) {
            prompter_.tell(kTitleHint, kDepositNeedsCustomerMessage);
            return false;
        }
        // A debt needs somebody to collect it from: the walk-in customer and a name without a
        // record never owe.
        if (leavesDebt && (counter_.customerText == kWalkInCustomer ||
                           !isStoredCustomer(counter_.customerText))) {
            prompter_.tell(kTitleHint, kDebtNeedsCustomerMessage);
            return false;
        }
    } catch (const DbError& e) {
        // The customer could not be looked up: told as what happened, not as a refusal.
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    const char* changeLabel = leavesDebt ? "欠款：" : "找零：";
    std::string question = "应收：" + c.receivable + "\n现收：" + c.received + "\n" + changeLabel +
                           c.change + "\n\n确定现在结算吗？";
    // Cash that falls short turns the rest into the customer's debt: Enter alone, pressed to
    // confirm an ordinary sale, must not do that.
    const bool shortCash = leavesDebt && counter_.paymentMethod == PaymentMethod::Cash;
    if (!(shortCash ? prompter_.askDefaultNo(kConfirmTitle, question)
                    : prompter_.ask(kConfirmTitle, question))) {
        return false;
    }

    std::string newBalance;
    // The deposit payment, the header and the lines are one unit: a failure anywhere leaves
    // none of them, and the sheet keeps the order for another try.
    try {
        Database::Transaction unit(db_);
        const bool numberIsFree = MoveToFreeNumber();
        if (byDeposit) {
            // The balance is read under the unit's write lock, never taken from the screen:
            // another window or counter may have booked since it was shown.
            const Money paid = Money::Read(amounts->received);
            Money balance;
            try {
                balance = Money::Read(DepositLedger(db_).balanceText(currentCustomer));
            } catch (const DbError& e) {
                prompter_.tell(kTitleApplication, e.shownInstead(kDepositFailedMessage));
                return false;
            }
            if (paid > balance) {
                if (Money::Read(counter_.depositBalance) != balance) {
                    counter_.depositBalance = balance.text();  // the screen was out of date
                }
                prompter_.tell(kTitleHint,
                               FillPlaceholder(kDepositShortMessage, "%s", counter_.customerText));
                return false;
            }
            newBalance = (balance - paid).text();
            // Nothing paid, nothing booked.
            if (!paid.isZero()) {
                try {
                    // The ledger books inside this unit: the movement and the order are
                    // stored together or not at all.
                    DepositLedger(db_).book(currentCustomer, orderTime_,
                                            DepositLedger::OrderPaymentKind(counter_.orderNumber),
                                            "-" + paid.text(), kDepositHandler, "");
                } catch (const DbError& e) {
                    prompter_.tell(kTitleApplication, e.shownInstead(kDepositFailedMessage));
                    return false;
                }
            }
        }
        if (!WriteOrder(orderTime_, *amounts, numberIsFree)) {
            return false;
        }
        unit.commit();
    } catch (const DbError& e) {
        if (e.outcomeUnknown()) {
            // The connection broke while the commit was on its way: the server may have
            // stored the order, so it is looked up before the operator saves it again.
            const Money paid = Money::Read(amounts->received);
            rememberUncertainSave(currentCustomer,
                                  byDeposit && !paid.isZero() ? "-" + paid.text() : "");
            prompter_.tell(kTitleHint,
                           FillPlaceholder(kSaveUncertainMessage, "%s", counter_.orderNumber));
            return lookUpUncertainSave(currentCustomer) == EarlierSave::Stored;
        }
        // The commit itself failed: nothing is stored.
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    if (byDeposit) {
        counter_.depositBalance = newBalance;
    }
    return true;
}

void Settlement::rememberUncertainSave(const std::string& customer,
                                       const std::string& depositAmount) {
    UncertainSave save;
    save.number = counter_.orderNumber;
    save.orderTime = orderTime_;
    save.customer = customer;
    save.customerText = counter_.customerText;
    save.counter = db_.actor().counter;
    save.depositAmount = depositAmount;
    save.screen = OrderOnScreen();
    uncertainSave_ = std::move(save);
}

Settlement::EarlierSave Settlement::CheckEarlierSave(const RightsSet& rights,
                                                     const std::string& currentCustomer) {
    if (!uncertainSave_) {
        return EarlierSave::None;
    }
    if (!CheckRight(rights, Right::TakeOrders, prompter_)) {
        return EarlierSave::Stop;
    }
    return lookUpUncertainSave(currentCustomer);
}

Settlement::EarlierSave Settlement::lookUpUncertainSave(const std::string& currentCustomer) {
    const UncertainSave save = *uncertainSave_;
    bool stored = false;
    std::string balance;
    try {
        // The unit waits for the write lock, which the lost unit held until the server ended
        // it: what the lookup reads is final. It only reads, and is rolled back.
        Database::Transaction unit(db_);
        const std::string time = save.orderTime.isoText();
        stored = !db_.query(
                         "select 1 from lsdj where dh=? and sj=? and khmc=? and "
                         "coalesce(jqm,'')=? limit 1",
                         {save.number, time, save.customerText, save.counter})
                      .empty();
        // The order and its payment were one unit: both are stored or neither.
        if (stored && !save.depositAmount.empty()) {
            stored = !db_.query("select 1 from yck where kh=? and lx=? and sj=? and je=? limit 1",
                                {save.customer, DepositLedger::OrderPaymentKind(save.number), time,
                                 save.depositAmount})
                          .empty();
        }
        if (stored) {
            balance = DepositLedger(db_).balanceText(save.customer);
        }
    } catch (const DbError&) {
        prompter_.tell(kTitleHint, FillPlaceholder(kStillUncertainMessage, "%s", save.number));
        return EarlierSave::Stop;
    }
    uncertainSave_.reset();
    if (!stored) {
        prompter_.tell(kTitleHint, FillPlaceholder(kFoundNotStoredMessage, "%s", save.number));
        return EarlierSave::None;
    }
    if (!balance.empty() && currentCustomer == save.customer) {
        counter_.depositBalance = balance;
    }
    if (OrderOnScreen() != save.screen) {
        // The operator went on with the order meanwhile; clearing it would lose that work.
        prompter_.tell(kTitleHint,
                       FillPlaceholder(kFoundStoredScreenChangedMessage, "%s", save.number));
        NewOrderNumber();
        return EarlierSave::Stop;
    }
    prompter_.tell(kTitleHint, FillPlaceholder(kFoundStoredMessage, "%s", save.number));
    // The receipt and the screen show the stored order.
    counter_.orderNumber = save.number;
    orderTime_ = save.orderTime;
    return EarlierSave::Stored;
}

std::string Settlement::OrderOnScreen() const {
    const CashierTexts& c = sheet_.cashier();
    std::string text = counter_.customerText + '\x1f' +
                       std::to_string(int(counter_.paymentMethod)) + '\x1f' + c.totalAmount +
                       '\x1f' + (c.discountChecked ? c.discount : "") + '\x1f' + c.received;
    for (const OrderLine& line : sheet_.lines()) {
        text += '\x1e';
        for (const std::string& cell : line.cells) {
            text += cell + '\x1f';
        }
    }
    return text;
}

bool Settlement::MoveToFreeNumber() {
    if (!db_.sharedByCounters()) {
        return false;  // one counter: a taken number means a wrong clock, which WriteOrder reports
    }
    std::optional<LocalDateTime> at = LocalDateTime::fromCompactText(counter_.orderNumber);
    if (!at) {
        return false;
    }
    std::string number = counter_.orderNumber;
    // The unit holds the write lock, so no other counter stores a number meanwhile.
    while (!db_.query("select 1 from lsdj where dh=? limit 1", {number}).empty()) {
        at = at->plusSeconds(1);
        number = at->compactText();
    }
    counter_.orderNumber = number;
    return true;
}

bool Settlement::isStoredCustomer(const std::string& name) {
    try {
        return !db_.query("select 1 from custominfo where kh=? limit 1", {name}).empty();
    } catch (const DbError& e) {
        // A broken connection is no answer: it goes on as what it is, never as "not stored".
        if (e.connectionLost()) {
            throw;
        }
        return false;
    }
}

namespace {

void InsertLines(Database& db, const std::vector<OrderLine>& lines, const std::string& number) {
    // A few hundred lines go in one statement: on a server the whole order is one round trip,
    // not one per line. The rows keep the order of the sheet.
    constexpr size_t kLinesPerStatement = 500;
    std::string columns = "dh";
    std::string placeholders = "(?";
    for (size_t c = OrderLine::kProcessingType; c < OrderLine::kColumnCount; ++c) {
        columns += std::string(",") + kOrderLineColumns[c];
        placeholders += ",?";
    }
    placeholders += ")";
    for (size_t first = 0; first < lines.size(); first += kLinesPerStatement) {
        const size_t end = std::min(lines.size(), first + kLinesPerStatement);
        std::string sql = "insert into djmx(" + columns + ") values";
        SqlParams params;
        for (size_t i = first; i < end; ++i) {
            sql += (i == first ? "" : ",") + placeholders;
            params.emplace_back(number);
            for (size_t c = OrderLine::kProcessingType; c < OrderLine::kColumnCount; ++c) {
                const std::string& cell = lines[i].cells[c];
                // An empty remark stays NULL.
                if (c == OrderLine::kRemark && cell.empty()) {
                    params.emplace_back(std::monostate{});
                } else {
                    params.emplace_back(cell);
                }
            }
        }
        db.execute(sql, params);
    }
}

}  // namespace

bool Settlement::WriteOrder(const LocalDateTime& orderTime, const Amounts& amounts,
                            bool numberIsFree) {
    const std::string& number = counter_.orderNumber;
    if (number.empty()) {
        prompter_.tell(kTitleApplication, kNumberMissingMessage);
        return false;
    }
    const CashierTexts& c = sheet_.cashier();
    if (c.received.empty()) {
        prompter_.tell(kTitleApplication, kAmountMissingMessage);
        return false;
    }
    try {
        if (!numberIsFree &&
            !db_.query("select 1 from lsdj where dh=? limit 1", {number}).empty()) {
            prompter_.tell(kTitleHint, kDuplicateNumberMessage);
            // The retry takes a fresh number from the clock; keeping the taken number would
            // refuse every retry until a restart.
            NewOrderNumber();
            numberWasTaken_ = true;
            return false;
        }
        const OrderTakings takings = OrderTakings::Of(counter_.paymentMethod, c.totalAmount,
                                                      amounts.discount, amounts.received);
        db_.insert("lsdj", {{"dh", number},
                            {"khmc", counter_.customerText},
                            {"lxdh", counter_.telephone},
                            {"sj", orderTime.isoText()},
                            {"je", c.totalAmount},
                            {"yh", amounts.discount},
                            {"xs", amounts.received},
                            {"czy", db_.actor().operatorName},
                            {"jqm", db_.actor().counter},
                            {"zffs", std::string(PaymentMethodName(counter_.paymentMethod))},
                            {"ssje", takings.taken.text()}});
        InsertLines(db_, sheet_.lines(), number);
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    return true;
}

bool Settlement::PrintOnly(const RightsSet& rights) {
    if (!CheckRight(rights, Right::TakeOrders, prompter_)) {
        return false;
    }
    orderTime_ = clock_.now();
    return true;
}

}  // namespace fotodesk
