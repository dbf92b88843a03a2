#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/Rows.h"

namespace fotodesk {

// The rights of an operator, in the column order of the operator table: the seventeen of the
// original table and the drawer right that a schema upgrade added after them.
enum class Right {
    Administrator,    // gly
    ServicePrices,    // ywdj
    AreaPrices,       // pmj
    PrintSettings,    // dysz
    CustomerRecords,  // khgl
    AddCustomer,      // xzkh
    ChangeCustomer,   // xgkh
    DeleteCustomer,   // sckh
    CustomerPrices,   // dldj
    Deposits,         // yck
    DebtWriteOff,     // qkhx
    TakeOrders,       // kd
    History,          // tjcx
    ReprintHistory,   // cdlsdj
    ExportHistory,    // dclsdj
    DeleteHistory,    // sclsdj
    BackupRestore,    // bfhy
    OpenCashDrawer,   // kqx
};

inline constexpr size_t kRightCount = 18;

struct RightInfo {
    Right right;
    const char* column;  // column of the operator table
    const char* label;   // label in the rights tree
};

const std::array<RightInfo, kRightCount>& AllRights();
const RightInfo& InfoOf(Right right);

inline constexpr const char* kNoRightTitle = "提示";
inline constexpr const char* kNoRightMessage = "您没有权限进行这项操作，请联系管理员获取操作权限。";

// The rights of the logged-in operator. Each guarded command tests exactly one flag; no flag
// implies another, the administrator's included.
class RightsSet {
public:
    bool has(Right right) const { return flags_[static_cast<size_t>(right)] != 0; }
    int value(Right right) const { return flags_[static_cast<size_t>(right)]; }
    void set(Right right, int value) { flags_[static_cast<size_t>(right)] = value; }

    static RightsSet all();

private:
    std::array<int, kRightCount> flags_{};
};

class Prompter;

// Sets the flags the operator table's row holds; a NULL column keeps the flag as it was.
void ReadRights(const Rows::Row& row, RightsSet& rights);

// Whether the operator has the right; when not, the operator is told so.
bool CheckRight(const RightsSet& rights, Right right, Prompter& prompter);

}  // namespace fotodesk
