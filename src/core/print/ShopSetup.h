#pragma once

#include <optional>
#include <string>

#include "common/DataFolder.h"
#include "print/PrintSettingsForm.h"

namespace fotodesk {

// The shop's first set-up: its name on every receipt, the receipt paper, the receipt
// printer and the daily backup. Offered once after the first login; done or skipped, it is
// recorded in fotodesk.ini and offered again only from the print settings dialog. It edits
// a print settings form, so the dialog that opens it keeps what was entered there.
class ShopSetup {
public:
    static constexpr const char* kEmptyNameMessage =
        "请填写店名，它印在每张小票的最上面。\n以后再设置请按“跳过”。";
    static constexpr const char* kNameTooLongMessage = "店名太长，请不要超过%s个汉字。";
    static constexpr const char* kNameControlMessage = "店名中不能有换行或制表符。";
    static constexpr const char* kPrintNotSavedMessage =
        "设置没有保存：无法写入print.ini，请检查文件是否只读或文件夹是否可以写入。";
    static constexpr const char* kBackupNotSavedMessage =
        "自动备份的设置没有保存：无法写入Bak.ini，请检查文件是否只读或文件夹是否可以写入。";

    // The longest name print.ini gives back whole: its texts are read through 260 bytes.
    static constexpr size_t kNameMaxGbkBytes = 259;

    // The papers offered, in the list's order; Keep leaves a paper the dialog set otherwise.
    enum class Paper { Roll58 = 0, Roll80 = 1, A4 = 2, Keep = 3 };

    // What the operator entered.
    struct Answers {
        std::string shopName;
        Paper paper = Paper::Keep;
        // Nothing: the backup settings are left as they are (an operator without the
        // backup right).
        std::optional<bool> dailyBackup;
    };

    // Whether the set-up is offered after a login: the database is new (init or the start
    // made it) and the set-up was neither done nor skipped.
    static bool IsDue(const DataFolder& data);

    ShopSetup(DataFolder data, PrintSettingsForm& form);

    // What the set-up shows first: the shop's title (empty while it is the built-in one), the
    // paper (Keep for another size) and whether every exit makes a backup.
    std::string shopName() const;
    Paper paper() const;
    bool dailyBackup() const;

    // The message for a name that cannot be used; nothing when it can. The name is taken
    // without the blanks around it.
    static std::optional<std::string> CheckName(const std::string& name);

    // Puts the name and the paper into the form (the receipt printer is edited there
    // directly), as a trial print uses them.
    void fillForm(const Answers& answers);

    // Checks the name, then writes print.ini, Bak.ini and the mark in fotodesk.ini. The
    // message of the first failure, nothing when everything was written.
    std::optional<std::string> apply(const Answers& answers);

    // Records that the shop skipped the set-up, changing nothing else.
    bool skip() const;

private:
    DataFolder data_;
    PrintSettingsForm& form_;
};

}  // namespace fotodesk
