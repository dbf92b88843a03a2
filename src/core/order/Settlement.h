#pragma once

#include <optional>
#include <string>

#include "CounterFields.h"
#include "common/Clock.h"
#include "data/UnitPrompter.h"

namespace fotodesk {

class Database;
class OrderSheet;
class Prompter;
class RightsSet;

// Settlement of the order on screen: the payment method, the checks and questions before
// saving, and storing the deposit payment, the order header and its lines as one unit.
class Settlement {
public:
    static constexpr const char* kConfirmTitle = "结算确认";
    static constexpr const char* kCustomerMissingMessage = "客户名称不能为空！";
    static constexpr const char* kReceivedMissingMessage = "现收金额不能为空。";
    static constexpr const char* kDepositShortMessage =
        "客户[%s] 的预存款不足，无法完成支付，请充值后再操作或选择其他方式支付。";
    static constexpr const char* kDepositFailedMessage = "保存失败!没有操作成功！";
    static constexpr const char* kNumberMissingMessage = "单号不能为空！";
    static constexpr const char* kAmountMissingMessage = "金额不能为空！";
    static constexpr const char* kDuplicateNumberMessage =
        "已有重复的单号，请检查当前电脑的日期是否正确？";
    static constexpr const char* kDepositNeedsCustomerMessage =
        "预存款结算只能用于客户资料中已有的客户，请在客户名称中选择客户后再结算。";
    static constexpr const char* kDiscountTooLargeMessage = "优惠不能大于总金额，请重新输入！";
    static constexpr const char* kDebtNeedsCustomerMessage =
        "欠款只能记在客户资料中已有的客户名下。散客或没有客户资料的客户请收足应收金额，"
        "或先在客户资料中建立该客户，再选择客户后结算。";
    // A save whose commit answer the server connection lost, and what a look at the stored
    // rows found.
    static constexpr const char* kSaveUncertainMessage =
        "与数据库服务器的连接已中断，不确定订单[%s]是否已保存。程序现在重新连接服务器，"
        "检查这张订单是否已经存入数据库。";
    static constexpr const char* kFoundStoredMessage = "经检查，订单[%s]已经保存，不必再次保存。";
    static constexpr const char* kFoundNotStoredMessage =
        "经检查，订单[%s]没有保存，订单仍在屏幕上，可以再次保存。";
    static constexpr const char* kStillUncertainMessage =
        "暂时无法连接数据库服务器，还不能确认订单[%s]是否已保存。订单留在屏幕上，"
        "下次保存前程序会先检查，不会重复保存。";
    static constexpr const char* kFoundStoredScreenChangedMessage =
        "经检查，订单[%s]已经保存。屏幕上的订单在那之后有改动，没有清空；它已换用新单号，"
        "再次保存会另存为一张新订单。";
    // Who a deposit payment of an order is booked to.
    static constexpr const char* kDepositHandler = "管理员";

    Settlement(Database& db, Prompter& prompter, Clock& clock, OrderSheet& sheet,
               CounterFields& counter)
        : db_(db), prompter_(db, prompter), clock_(clock), sheet_(sheet), counter_(counter) {}

    // "%d%02d%02d%02d%02d%02d" of the clock's local time: 14 digits.
    static std::string MakeOrderNumber(const LocalDateTime& at);
    // Puts a number from the clock into the order number field.
    void NewOrderNumber();

    // Payment box change: credit sets 现收 to "0" and locks it, deposit sets it to 应收,
    // cash unlocks it; the change is recomputed for credit and deposit.
    void SetPaymentMethod(PaymentMethod method);

    // "保存" up to the commit: rights, checks, confirmation, deposit check, then the deposit
    // movement, the header and the lines in one transaction. True when the order is stored;
    // then the balance field shows the new balance. Any stop leaves the order on screen,
    // the database and the balance as they were. When the connection to the server breaks
    // while the commit is on its way, the order is looked up at once and the operator told
    // what was found (true when it is stored); if it cannot be looked up yet,
    // CheckEarlierSave does so before the next save.
    bool SaveOrder(const RightsSet& rights, const std::string& currentCustomer);

    // What became of an earlier save whose commit answer was lost, looked up (and told)
    // before the order is saved again, so that a repeat never stores it twice.
    enum class EarlierSave {
        None,    // no such save, or it was not stored: the order on screen may be saved
        Stored,  // stored, and the screen still shows that order: finish as after a save
        Stop,    // not known yet, or stored while the screen changed since: stop here
    };
    EarlierSave CheckEarlierSave(const RightsSet& rights, const std::string& currentCustomer);

    // The typed amounts of the order as they are stored: 现收 and 优惠 (empty without one).
    struct Amounts {
        std::string received;
        std::string discount;
    };

    // Stores the header and the lines of the order on screen at the given time, inside the
    // save's unit; throws nothing. Shows the message of a failed check or database error and
    // returns false; the caller's unit then stores nothing. numberIsFree: the order number was
    // found free inside this unit, and is not looked up again.
    bool WriteOrder(const LocalDateTime& orderTime, const Amounts& amounts, bool numberIsFree);
    // On a database that several counters share, a number another counter has stored moves
    // to the next free second, in the same 14-digit form; called inside the save's unit.
    // True when it found the number free; false when it did not look (one counter).
    bool MoveToFreeNumber();

    // "只打印小票" up to the print: rights, then the order time := now. True when the receipt
    // may be printed.
    bool PrintOnly(const RightsSet& rights);

    // Time of the last save or print-only, for the receipt.
    const LocalDateTime& orderTime() const { return orderTime_; }

private:
    // 现收 and 优惠 checked by the rule of typed amounts, the discount at most 总金额; a
    // refusal is told to the operator.
    std::optional<Amounts> CheckAmounts();
    // Whether the name has a customer record; throws DbError when the connection broke.
    bool isStoredCustomer(const std::string& name);

    // A save whose commit answer was lost: what it wrote, to find it again.
    struct UncertainSave {
        std::string number;
        LocalDateTime orderTime;
        std::string customer;       // the deposit's owner
        std::string customerText;   // the name stored with the order
        std::string counter;        // the counter that wrote it
        std::string depositAmount;  // the payment movement's amount; empty without one
        std::string screen;         // the order on screen at the save (OrderOnScreen)
    };
    void rememberUncertainSave(const std::string& customer, const std::string& depositAmount);
    // Looks the uncertain save up under the write lock, so that its unit has surely ended,
    // and tells the operator what it found; a stored one refreshes the balance on screen.
    EarlierSave lookUpUncertainSave(const std::string& currentCustomer);
    // The order on screen as one text, to tell whether it is still the one saved.
    std::string OrderOnScreen() const;

    Database& db_;
    mutable UnitPrompter prompter_;  // messages inside a unit wait for its end
    Clock& clock_;
    OrderSheet& sheet_;
    CounterFields& counter_;
    LocalDateTime orderTime_;
    // The last save found its number stored already; the next one takes the clock's.
    bool numberWasTaken_ = false;
    std::optional<UncertainSave> uncertainSave_;
};

}  // namespace fotodesk
