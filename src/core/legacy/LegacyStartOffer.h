#pragma once

#include "LegacyReaderProcess.h"
#include "common/Clock.h"
#include "common/DataFolder.h"

namespace fotodesk {

class Prompter;

// At start: when the data folder's mydb.mdb is still the Access file of an older
// installation, says so and offers to import it (instead of failing to connect).
class LegacyStartOffer {
public:
    static constexpr const char* kFoundQuestion =
        "数据文件夹中的mydb.mdb是旧版软件的Access数据库（%s）。\n是否将其中的数据导入为本软件的"
        "数据库？\n原文件将改名为%n保留在同一文件夹中。";
    static constexpr const char* kImportedMessage =
        "数据导入完成，共导入%s行数据。\n原Access数据库已改名为%n保留。";
    static constexpr const char* kSkippedNote = "\n有%s行数据未导入（例如订单不存在的明细）。";
    static constexpr const char* kDeclinedMessage =
        "没有导入数据。需要时可重新启动本软件，或使用命令 fotodesk import-legacy 导入。";

    enum class Result {
        NotAccess,  // mydb.mdb is not an Access file: start as usual
        Imported,   // mydb.mdb is now a database of this program: start as usual
        Declined,   // the operator said no: start without data
        Failed,     // the import failed and said why: start without data
    };

    static Result Run(const DataFolder& data, Prompter& prompter, const LegacyReaderProcess& reader,
                      const Clock& clock);
};

}  // namespace fotodesk
