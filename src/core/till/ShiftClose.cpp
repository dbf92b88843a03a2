/*
 * Computes and stores shift closes in table jbjz for one selected operator. loadCurrentShift or
 * loadDay first fill figures_ through ShiftFigures::Compute. setOpeningFloat and differenceText
 * then work on those figures, and close stores a row only for a loaded current shift. Database
 * errors are shown through the prompter rather than thrown, except in Closes, which throws.
 * Choosing or closing another operator's shift needs the History right.
 */
#include "ShiftClose.h"

#include <algorithm>

#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

// The column order is the index order ReadClose reads by; rows come newest first by end time, and
// ties by bh.
constexpr const char* kClosesSql =
    "SELECT bh, czy, jqm, ks, js, dds, mxs, xsje, zkhje, xjsk, yckzf, qkje, xjhx, xjcz, xjtk, "
    "sctk, kcxj, sdxj, ce, bz, yckhx, sctyck FROM jbjz WHERE czy = ? ORDER BY js DESC, bh DESC";

// Prefixing "0" makes an empty count read as 0 instead of failing in std::stoll. The period's end
// doubles as the closing time.
ShiftCloseRecord ReadClose(const RowCursor& row) {
    auto text = [&](int c) { return std::string(row.text(c)); };
    auto money = [&](int c) { return Money::Read(row.text(c)); };
    ShiftCloseRecord r;
    r.bh = std::stoll(text(0));
    r.figures.operatorName = text(1);
    r.counter = text(2);
    r.figures.period = {text(3), text(4)};
    r.closedAt = text(4);
    r.figures.orders = std::stoll("0" + text(5));
    r.figures.lines = std::stoll("0" + text(6));
    r.figures.sales = money(7);
    r.figures.salesAfterDiscount = money(8);
    r.figures.cashForOrders = money(9);
    r.figures.depositPayments = money(10);
    r.figures.creditGiven = money(11);
    r.figures.debtsPaidCash = money(12);
    r.figures.topUpsCash = money(13);
    r.figures.refundsCash = money(14);
    r.figures.deletedOrdersCash = money(15);
    r.figures.openingFloat = money(16);
    r.counted = money(17);
    r.difference = money(18);
    r.remark = text(19);
    r.figures.debtsPaidDeposit = money(20);
    r.figures.deletedOrdersDeposit = money(21);
    return r;
}

}  // namespace

ShiftClose::ShiftClose(Database& db, Prompter& prompter, const Clock& clock,
                       const Operator& loggedIn)
    : db_(db), prompter_(prompter), clock_(clock), loggedIn_(loggedIn) {
    // Starts with the logged-in operator's own shift selected.
    operator_ = loggedIn_.loginName;
}

bool ShiftClose::mayChooseOperator() const {
    return loggedIn_.rights.has(Right::History);
}

// Without the History right the list holds only the own account. With it, the named operators come
// in bh order, and the logged-in name is put first whenever it is missing. On a read error the
// message is shown and the logged-in name is still added.
std::vector<std::string> ShiftClose::operators() {
    if (!mayChooseOperator()) {
        return {loggedIn_.loginName};
    }
    std::vector<std::string> names;
    try {
        db_.scan("SELECT logo FROM czqx WHERE logo IS NOT NULL ORDER BY bh", {},
                 [&](const RowCursor& row) { names.emplace_back(row.text(0)); });
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    if (std::find(names.begin(), names.end(), loggedIn_.loginName) == names.end()) {
        names.insert(names.begin(), loggedIn_.loginName);
    }
    return names;
}

bool ShiftClose::selectOperator(const std::string& name) {
    // Choosing oneself always succeeds; for anyone else CheckRight tells the operator when the
    // right is missing.
    if (name != loggedIn_.loginName && !CheckRight(loggedIn_.rights, Right::History, prompter_)) {
        return false;
    }
    operator_ = name;
    return true;
}

std::vector<ShiftCloseRecord> ShiftClose::Closes(Database& db, const std::string& operatorName,
                                                 size_t limit) {
    std::vector<ShiftCloseRecord> closes;
    if (!db.hasTable("jbjz")) {
        return closes;
    }
    // The limit is bound as a parameter. A database without table jbjz has no closes rather than
    // an error.
    db.scan(std::string(kClosesSql) + " LIMIT ?", {operatorName, static_cast<long long>(limit)},
            [&](const RowCursor& row) { closes.push_back(ReadClose(row)); });
    return closes;
}

void ShiftClose::load(const ShiftPeriod& period, Money openingFloat) {
    try {
        // On failure the figures fall back to empty ones that still carry the operator and period,
        // so the window shows zeros for that span.
        figures_ = ShiftFigures::Compute(db_, operator_, period, openingFloat);
    } catch (const DbError& e) {
        figures_ = ShiftFigures();
        figures_.operatorName = operator_;
        figures_.period = period;
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

void ShiftClose::loadCurrentShift() {
    currentShift_ = true;
    lastClose_.reset();
    try {
        std::vector<ShiftCloseRecord> closes = Closes(db_, operator_, 1);
        if (!closes.empty()) {
            lastClose_ = std::move(closes.front());
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    ShiftPeriod period;
    Money openingFloat;
    if (lastClose_) {
        // The shift begins where the last one was closed, with the cash left in the drawer.
        period.from = lastClose_->figures.period.to;
        openingFloat = lastClose_->counted;
    } else {
        // A first close covers the day it is made on.
        const LocalDateTime now = clock_.now();
        // Only the first ten characters, the date, so the period starts before every time of
        // today.
        period.from = LocalDateTime{now.year, now.month, now.day, 0, 0, 0}.isoText().substr(0, 10);
    }
    // The end is the clock's time at loading; close later moves it to the moment of closing.
    period.to = clock_.now().isoText();
    load(period, openingFloat);
}

void ShiftClose::loadDay(const LocalDateTime& day) {
    currentShift_ = false;
    ShiftPeriod period;
    // The date alone sorts before every time of that day.
    period.from = LocalDateTime{day.year, day.month, day.day, 0, 0, 0}.isoText().substr(0, 10);
    // A day always starts with a zero opening float, and currentShift_ being false makes close
    // refuse it.
    period.to = LocalDateTime{day.year, day.month, day.day, 23, 59, 59}.isoText();
    load(period, Money());
}

std::string ShiftClose::periodText() const {
    const ShiftPeriod& p = figures_.period;
    // A date-only start is shown with midnight, matching ShownTime on the slip.
    return (p.from.size() == 10 ? p.from + " 00:00:00" : p.from) + " 到 " + p.to;
}

bool ShiftClose::setOpeningFloat(const std::string& typed, bool tell) {
    // An empty field counts as 0, so clearing it sets a zero float instead of being refused.
    const auto amount = CheckAmountInput(typed.empty() ? "0" : typed, AmountKind::Money);
    if (!amount) {
        if (tell) {
            prompter_.tell(kTitleHint,
                           AmountRefusedMessage(kOpeningFloatCaption, AmountKind::Money));
        }
        return false;
    }
    figures_.openingFloat = Money::Read(*amount);
    return true;
}

std::string ShiftClose::DifferenceText(Money difference) {
    if (difference.isZero()) {
        return "0.00";
    }
    // A negative difference is shown by its absolute value after 短款, a positive one after 长款.
    return difference.isNegative() ? "短款 " + (-difference).text() : "长款 " + difference.text();
}

std::string ShiftClose::differenceText(const std::string& countedTyped) const {
    const auto amount = CheckAmountInput(countedTyped, AmountKind::Money);
    if (!amount) {
        return {};
    }
    return DifferenceText(Money::Read(*amount) - figures_.expectedCash());
}

std::optional<ShiftCloseRecord> ShiftClose::close(const std::string& countedTyped,
                                                  const std::string& remark) {
    // Checks run in this order: view-only day, right over another operator, missing count, amount
    // rule, then confirmation. Each refusal returns before the database is touched.
    if (!currentShift_) {
        prompter_.tell(kTitleHint, kDayIsViewOnlyMessage);
        return std::nullopt;
    }
    if (operator_ != loggedIn_.loginName &&
        !CheckRight(loggedIn_.rights, Right::History, prompter_)) {
        return std::nullopt;
    }
    if (countedTyped.empty()) {
        prompter_.tell(kTitleHint, kCountedMissingMessage);
        return std::nullopt;
    }
    const auto typed = CheckAmountInput(countedTyped, AmountKind::Money);
    if (!typed) {
        prompter_.tell(kTitleHint, AmountRefusedMessage(kCountedCaption, AmountKind::Money));
        return std::nullopt;
    }
    const Money counted = Money::Read(*typed);
    // The question uses the figures loaded earlier. What is stored is read again below up to the
    // new closing time, so the stored expected cash and difference can differ from those confirmed
    // when records changed meanwhile.
    std::string question = FillPlaceholder(kConfirmFormat, "%1", figures_.expectedCash().text());
    question = FillPlaceholder(question, "%2", counted.text());
    question = FillPlaceholder(question, "%3",
                               "差额：" + DifferenceText(counted - figures_.expectedCash()));
    if (!prompter_.ask(kTitleConfirm, question)) {
        return std::nullopt;
    }
    ShiftCloseRecord record;
    try {
        Database::Transaction unit(db_);
        // Read again under the unit's write lock up to this moment, so what is stored is
        // exactly what the records held when the shift ended.
        ShiftPeriod period = figures_.period;
        // The start and the opening float stay as loaded; only the end moves to now.
        period.to = clock_.now().isoText();
        const Money openingFloat = figures_.openingFloat;
        record.figures = ShiftFigures::Compute(db_, operator_, period, openingFloat);
        record.counter = db_.actor().counter;
        record.closedAt = period.to;
        record.counted = counted;
        record.difference = counted - record.figures.expectedCash();
        record.remark = remark;
        const ShiftFigures& f = record.figures;
        // bh takes the row number the insert returns.
        record.bh = db_.insert("jbjz", {{"czy", f.operatorName},
                                        {"jqm", record.counter},
                                        {"ks", f.period.from},
                                        {"js", f.period.to},
                                        {"dds", std::to_string(f.orders)},
                                        {"mxs", std::to_string(f.lines)},
                                        {"xsje", f.sales.text()},
                                        {"zkhje", f.salesAfterDiscount.text()},
                                        {"xjsk", f.cashForOrders.text()},
                                        {"yckzf", f.depositPayments.text()},
                                        {"qkje", f.creditGiven.text()},
                                        {"xjhx", f.debtsPaidCash.text()},
                                        {"xjcz", f.topUpsCash.text()},
                                        {"xjtk", f.refundsCash.text()},
                                        {"sctk", f.deletedOrdersCash.text()},
                                        {"kcxj", f.openingFloat.text()},
                                        {"ydxj", f.expectedCash().text()},
                                        {"sdxj", counted.text()},
                                        {"ce", record.difference.text()},
                                        {"bz", remark},
                                        {"yckhx", f.debtsPaidDeposit.text()},
                                        {"sctyck", f.deletedOrdersDeposit.text()}});
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication,
                       e.shownInstead(FillPlaceholder(kFailedMessage, "%s", e.messageText())));
        return std::nullopt;
    }
    // Only after the commit do the figures and last close take the stored values, so the window
    // then shows what was stored.
    figures_ = record.figures;
    lastClose_ = record;
    prompter_.tell(kTitleApplication, kClosedMessage);
    return record;
}

}  // namespace fotodesk
