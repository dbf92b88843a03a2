/*
 * Maps each Right to its czqx column and its rights-tree label in one static table. Rights sets
 * are built and checked from that table. InfoOf and RightsSet index by the enum's number, so the
 * table must list rights in enum order. ReadRights fills flags from a row, and CheckRight tells
 * the operator when a right is missing.
 */
#include "RightsSet.h"

#include "common/NumberText.h"
#include "common/Prompter.h"

namespace fotodesk {

const std::array<RightInfo, kRightCount>& AllRights() {
    // The entry order must match the enum. For example, OpenCashDrawer is 17 and must be the last
    // of the 18 entries.
    static const std::array<RightInfo, kRightCount> kRights = {{
        {Right::Administrator, "gly", "管理员权限(拥有所有权限)"},
        {Right::ServicePrices, "ywdj", "允许修改业务定价"},
        {Right::AreaPrices, "pmj", "允许修改平米价"},
        {Right::PrintSettings, "dysz", "允许修改打印设置"},
        {Right::CustomerRecords, "khgl", "允许客户管理(仅查看)"},
        {Right::AddCustomer, "xzkh", "允许新增客户"},
        {Right::ChangeCustomer, "xgkh", "允许修改客户"},
        {Right::DeleteCustomer, "sckh", "允许删除客户"},
        {Right::CustomerPrices, "dldj", "允许对客户独立定价"},
        {Right::Deposits, "yck", "允许预存款操作"},
        {Right::DebtWriteOff, "qkhx", "允许欠款核销操作"},
        {Right::TakeOrders, "kd", "允许开单操作"},
        {Right::History, "tjcx", "允许统计查询"},
        {Right::ReprintHistory, "cdlsdj", "允许重打历史订单"},
        {Right::ExportHistory, "dclsdj", "允许历史订单导出excel"},
        {Right::DeleteHistory, "sclsdj", "允许删除历史订单"},
        {Right::BackupRestore, "bfhy", "允许数据库备份与还原"},
        {Right::OpenCashDrawer, "kqx", "允许打开钱箱"},
    }};
    return kRights;
}

const RightInfo& InfoOf(Right right) {
    return AllRights()[static_cast<size_t>(right)];
}

RightsSet RightsSet::all() {
    RightsSet rights;
    for (const RightInfo& info : AllRights()) {
        // Sets the flag to 1 rather than any non-zero value, so checks for value 1 also see these
        // rights as granted.
        rights.set(info.right, 1);
    }
    return rights;
}

bool CheckRight(const RightsSet& rights, Right right, Prompter& prompter) {
    if (rights.has(right)) {
        return true;
    }
    // The operator is told here, so callers only need to stop on false.
    prompter.tell(kNoRightTitle, kNoRightMessage);
    return false;
}

void ReadRights(const Rows::Row& row, RightsSet& rights) {
    for (const RightInfo& info : AllRights()) {
        if (const Cell& flag = row.get(info.column)) {
            // The number is stored as read. Any non-zero value, such as "2", passes has(), while
            // value checks against 1 do not.
            rights.set(info.right, ReadInt(*flag));
        }
    }
}

}  // namespace fotodesk
