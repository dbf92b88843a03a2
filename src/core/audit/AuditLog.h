#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "history/XlsxSheet.h"

namespace fotodesk {

class Database;

// One row of the audit log.
struct AuditEntry {
    long long bh = 0;
    std::string time;
    std::string operatorName;
    std::string counter;
    std::string action;
    std::string object;
    std::string before;
    std::string after;
};

// What the audit log viewer asks for. Empty texts do not filter.
struct AuditFilter {
    bool dateRange = true;
    LocalDateTime from;  // only the date counts
    LocalDateTime to;    // only the date counts
    // Also finds the rows the operator wrote under the names it had before a rename.
    std::string operatorName;
    std::string action;
    std::string text;  // found anywhere in the object, before or after
};

// The append-only audit log (table czrz): every deletion of an order, change, addition or
// deletion of a price-list row, rename or deletion of a customer, deposit movement,
// write-off, restore, operator change, operator rename and rights change adds a row in the
// transaction of the change, with the operator and counter of the connection. Nothing here
// changes or deletes a row: after a rename the rows keep the name they were written under.
class AuditLog {
public:
    static constexpr const char* kOrderDeleted = "删除订单";
    static constexpr const char* kPriceChanged = "修改价格";
    static constexpr const char* kPriceAdded = "新增价格";
    static constexpr const char* kPriceDeleted = "删除价格";
    static constexpr const char* kCustomerRenamed = "客户改名";
    static constexpr const char* kCustomerDeleted = "删除客户";
    static constexpr const char* kDepositMovement = "预存款变动";
    static constexpr const char* kWriteOff = "欠款核销";
    static constexpr const char* kRestore = "数据还原";
    static constexpr const char* kOperatorAdded = "新增操作员";
    static constexpr const char* kOperatorChanged = "修改操作员";
    static constexpr const char* kOperatorDeleted = "删除操作员";
    static constexpr const char* kRightsChanged = "修改权限";
    static constexpr const char* kOperatorRenamed = "操作员改名";

    // Every action, in the order the viewer offers them.
    static const std::vector<std::string>& Actions();

    // Adds a row with the connection's operator and counter and returns its bh. Call it inside
    // the unit of work of the change it records. Throws DbError.
    static long long Record(Database& db, const LocalDateTime& at, const std::string& action,
                            const std::string& object, const std::string& before,
                            const std::string& after);

    // Fields as audit text, one "name=value" a line; line breaks inside a value become blanks.
    static std::string Fields(std::initializer_list<std::pair<const char*, std::string>> fields);

    // The rows of the filter, oldest first. Throws DbError.
    static std::vector<AuditEntry> Find(Database& db, const AuditFilter& filter);

    // What the viewer's columns hold, as its export stores them: 序号 时间 操作员 收银台 动作 对象
    // 修改前 修改后 编号. The running number and the row's number are numbers; the values
    // before and after stay texts as recorded, even where they look like numbers.
    static const std::vector<XlsxSheet::Column>& ViewerColumns();

    // The operators that appear in the log, and the names renamed operators have now, for the
    // viewer's filter. Throws DbError.
    static std::vector<std::string> Operators(Database& db);
};

}  // namespace fotodesk
