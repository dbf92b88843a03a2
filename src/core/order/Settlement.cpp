#include "Settlement.h"

#include "OrderSheet.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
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
    switch (method) {
        case PaymentMethod::Credit:
            sheet_.setReceived("0");
            sheet_.ComputeChange();
            counter_.receivedEnabled = false;
            break;
        case PaymentMethod::Deposit:
            sheet_.setReceived(sheet_.cashier().receivable);
            sheet_.ComputeChange();
            counter_.receivedEnabled = true;
            break;
        case PaymentMethod::Cash:
            counter_.receivedEnabled = true;
            break;
    }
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
    sheet_.ComputeChange();
    if (counter_.customerText.empty()) {
        prompter_.tell(kTitleHint, kCustomerMissingMessage);
        return false;
    }
    const CashierTexts& c = sheet_.cashier();
    if (c.receivable.empty() || c.received.empty()) {
        prompter_.tell(kTitleHint, kReceivedMissingMessage);
        return false;
    }
    const char* changeLabel = ReadDouble(c.change) >= 0 ? "找零：" : "欠款：";
    std::string question = "应收：" + c.receivable + "\n现收：" + c.received + "\n" + changeLabel +
                           c.change + "\n\n确定现在结算吗？";
    if (!prompter_.ask(kConfirmTitle, question)) {
        return false;
    }

    const bool byDeposit = counter_.paymentMethod == PaymentMethod::Deposit;
    double newBalance = 0;
    // The deposit payment, the header and the lines are one unit: a failure anywhere leaves
    // none of them, and the sheet keeps the order for another try.
    try {
        Database::Transaction unit(db_);
        if (byDeposit) {
            double balance = ReadDouble(counter_.depositBalance);
            double paid = ReadDouble(c.received);
            if (paid > balance) {
                prompter_.tell(kTitleHint,
                               FillPlaceholder(kDepositShortMessage, "%s", counter_.customerText));
                return false;
            }
            try {
                // A customer who never had a deposit cannot pay from one.
                if (db_.query("select 1 from yck where kh=? limit 1", {currentCustomer}).empty()) {
                    return false;
                }
                newBalance = balance - paid;
                db_.insert("yck", {{"kh", currentCustomer},
                                   {"sj", orderTime_.isoText()},
                                   {"lx", "订单[" + counter_.orderNumber + "]支付"},
                                   {"je", "-" + c.received},
                                   {"ye", FormatMoney(newBalance)},
                                   {"jsr", std::string(kDepositHandler)}});
            } catch (const DbError&) {
                prompter_.tell(kTitleApplication, kDepositFailedMessage);
                return false;
            }
        }
        if (!WriteOrder(orderTime_)) {
            return false;
        }
        unit.commit();
    } catch (const DbError& e) {
        // The commit itself failed: nothing is stored.
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    if (byDeposit) {
        counter_.depositBalance = FormatMoney(newBalance);
    }
    return true;
}

bool Settlement::WriteOrder(const LocalDateTime& orderTime) {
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
        Database::Transaction unit(db_);
        if (!db_.query("select 1 from lsdj where dh=? limit 1", {number}).empty()) {
            prompter_.tell(kTitleHint, kDuplicateNumberMessage);
            // The retry takes a fresh number from the clock; keeping the taken number would
            // refuse every retry until a restart.
            NewOrderNumber();
            numberWasTaken_ = true;
            return false;
        }
        db_.insert("lsdj", {{"dh", number},
                            {"khmc", counter_.customerText},
                            {"lxdh", counter_.telephone},
                            {"sj", orderTime.isoText()},
                            {"je", c.totalAmount},
                            {"yh", c.discount},
                            {"xs", c.received}});
        for (const OrderLine& l : sheet_.lines()) {
            std::vector<std::pair<std::string, SqlValue>> row = {{"dh", number}};
            for (size_t c = OrderLine::kProcessingType; c < OrderLine::kColumnCount; ++c) {
                // An empty remark stays NULL.
                if (c != OrderLine::kRemark || !l.cells[c].empty()) {
                    row.emplace_back(kOrderLineColumns[c], l.cells[c]);
                }
            }
            db_.insert("djmx", row);
        }
        unit.commit();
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
