#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ShiftFigures.h"
#include "users/OperatorLogin.h"

namespace fotodesk {

class Clock;
class Database;
class Prompter;

// One stored shift close: the figures as they were at the close, the counted cash and the
// difference (above zero the drawer was over, below zero short).
struct ShiftCloseRecord {
    long long bh = 0;
    std::string counter;
    std::string closedAt;
    ShiftFigures figures;
    Money counted;
    Money difference;
    std::string remark;
};

// The shift close behind the "交班结账" window: the figures of an operator's shift since the
// last close (or of a chosen day), the opening float, the counted cash and its difference,
// and storing the close. Every operator closes their own shift; another operator's needs the
// right tjcx.
class ShiftClose {
public:
    static constexpr const char* kTitle = "交班结账";
    static constexpr const char* kOpeningFloatCaption = "上班留存现金";
    static constexpr const char* kCountedCaption = "实点现金";
    static constexpr const char* kConfirmFormat =
        "应有现金：%1\n实点现金：%2\n%3\n\n确定交班结账吗？结账后本班数字不能再修改。";
    static constexpr const char* kClosedMessage = "交班结账已保存。";
    static constexpr const char* kCountedMissingMessage = "请输入实点现金。";
    static constexpr const char* kDayIsViewOnlyMessage =
        "按日期查看的数字只供核对，只有本班（自上次交班以来）可以结账。";
    static constexpr const char* kFailedMessage = "交班结账没有保存：\n%s";

    ShiftClose(Database& db, Prompter& prompter, const Clock& clock, const Operator& loggedIn);

    // The operators whose shift this operator may see: all with the right tjcx, else only
    // the own account.
    std::vector<std::string> operators();
    bool mayChooseOperator() const;

    // Chooses whose shift is shown; another operator's needs tjcx (the operator is told).
    bool selectOperator(const std::string& name);
    const std::string& selectedOperator() const { return operator_; }

    // The shift since the operator's last close up to now, with the cash left at that close
    // as the opening float. Throws nothing; a database error is shown.
    void loadCurrentShift();
    // The whole of a day, for checking only; it cannot be closed.
    void loadDay(const LocalDateTime& day);
    bool isCurrentShift() const { return currentShift_; }

    // The last close of the selected operator, if any.
    const std::optional<ShiftCloseRecord>& lastClose() const { return lastClose_; }

    const ShiftFigures& figures() const { return figures_; }

    // A typed opening float: the rule of typed amounts; refused with a message.
    // Without tell, a refused text changes nothing and says nothing (typing in progress).
    bool setOpeningFloat(const std::string& typed, bool tell = true);
    // The period as the window shows it: "2026-12-13 08:00:00 到 2026-12-13 18:00:00".
    std::string periodText() const;

    // The difference for a typed count, "" while the text is no amount: "长款 5.00",
    // "短款 3.50" or "0.00".
    std::string differenceText(const std::string& countedTyped) const;
    static std::string DifferenceText(Money difference);

    // Closes the shift with the counted cash after the operator confirms: the figures are
    // read again inside the unit of work and stored with the count and its difference.
    std::optional<ShiftCloseRecord> close(const std::string& countedTyped,
                                          const std::string& remark);

    // The stored closes of an operator, newest first. Throws DbError.
    static std::vector<ShiftCloseRecord> Closes(Database& db, const std::string& operatorName,
                                                size_t limit);

private:
    void load(const ShiftPeriod& period, Money openingFloat);

    Database& db_;
    Prompter& prompter_;
    const Clock& clock_;
    Operator loggedIn_;
    std::string operator_;
    bool currentShift_ = true;
    std::optional<ShiftCloseRecord> lastClose_;
    ShiftFigures figures_;
};

}  // namespace fotodesk
