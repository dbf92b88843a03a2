/*
 * Turns a failed backup into a message for the operator. OfWrite maps the system error number from
 * a failed write into the folder onto a cause. text builds one message per cause and, for Other, a
 * general sentence that ends with Reason. Reason gives a fixed phrase for the error numbers a
 * folder most often reports, 0 included, and strerror's text for any other number.
 */
#include "BackupFailure.h"

#include <cerrno>
#include <cstring>

namespace fotodesk {
namespace {

// The system's reason for an error number, for the ones a folder gives most often.
std::string Reason(int error) {
    // EACCES shares a phrase with EPERM, and ENOSPC shares one with EDQUOT, the same pairs OfWrite
    // groups into one cause.
    switch (error) {
        case EACCES:
        case EPERM:
            return "没有权限";
        case EROFS:
            return "磁盘是只读的";
        case ENOSPC:
        case EDQUOT:
            return "磁盘已满";
        case ENOENT:
            return "这个位置不能创建文件夹";
        case ENAMETOOLONG:
            return "路径太长";
        case EIO:
            return "磁盘读写出错";
        // 0 is the default of BackupFailure::error when no number is known, so it gets its own
        // phrase instead of the system's text.
        case 0:
            return "原因不明";
        default:
            return std::strerror(error);
    }
}

}  // namespace

BackupFailure BackupFailure::OfWrite(const std::filesystem::path& folder, int error) {
    BackupFailure failure;
    failure.path = folder;
    failure.error = error;
    // Only the permission, read-only and full-disk numbers get a cause of their own; for example
    // OfWrite(folder, EIO) gives Other, and text() then ends with Reason(EIO).
    switch (error) {
        case EACCES:
        case EPERM:
            failure.cause = Cause::NoPermission;
            break;
        case EROFS:
            failure.cause = Cause::ReadOnly;
            break;
        case ENOSPC:
        case EDQUOT:
            failure.cause = Cause::DiskFull;
            break;
        default:
            failure.cause = Cause::Other;
            break;
    }
    return failure;
}

std::string BackupFailure::text() const {
    const std::string where = path.string();
    switch (cause) {
        case Cause::FolderNotCreated:
            return "无法创建备份文件夹 " + where + "：" +
                   (blocker.empty() ? Reason(error)
                                    : "路径中的 " + blocker.string() + " 是文件，不是文件夹") +
                   "。";
        case Cause::NotAFolder:
            return where + " 是文件，不是文件夹，请另选备份文件夹。";
        case Cause::NoPermission:
            return "没有权限写入备份文件夹 " + where +
                   "，请另选文件夹，或请系统管理员开放写入权限。";
        case Cause::ReadOnly:
            return "备份文件夹 " + where + " 所在的磁盘是只读的，请另选文件夹。";
        case Cause::DiskFull:
            return "备份文件夹 " + where + " 所在的磁盘已满，请腾出空间或另选文件夹。";
        case Cause::DatabaseUnreadable:
            return "无法读取数据库文件 " + where + "。";
        case Cause::DatabaseBusy:
            return "数据库正被其他程序占用。";
        case Cause::ServerNotReached:
            return "无法连接数据库服务器。";
        case Cause::DumpFailed:
            return "数据库服务器的数据没有导出（pg_dump 出错）。";
        // Other leaves the switch and takes the general write message below.
        case Cause::Other:
            break;
    }
    return "写入备份文件夹 " + where + " 时出错：" + Reason(error) + "。";
}

}  // namespace fotodesk
