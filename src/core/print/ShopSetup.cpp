/*
 * Reads the first set-up's starting answers from a print settings form and the backup settings,
 * checks the shop name and writes the answers. apply keeps a fixed order: the name check, the form
 * into print.ini, then Bak.ini, then the done mark. The first failure returns its message and
 * leaves the later steps unwritten, so the mark is set only after both files were saved. skip sets
 * only the mark.
 */
#include "ShopSetup.h"

#include "backup/BackupSettings.h"
#include "common/AppSettings.h"
#include "common/EventLog.h"
#include "common/Gbk.h"
#include "common/Prompter.h"

namespace fotodesk {
namespace {

// The text without blanks, tabs and ideographic spaces around it, cut at whole characters.
std::string Trimmed(std::string text) {
    constexpr std::string_view kWideSpace = "\u3000";
    // Each turn peels one blank from one end until neither end has one; the ideographic space is
    // several bytes in UTF-8 and is removed whole, so no character is cut.
    for (;;) {
        if (text.starts_with(' ') || text.starts_with('\t')) {
            text.erase(0, 1);
        } else if (text.starts_with(kWideSpace)) {
            text.erase(0, kWideSpace.size());
        } else if (text.ends_with(' ') || text.ends_with('\t')) {
            text.pop_back();
        } else if (text.ends_with(kWideSpace)) {
            text.resize(text.size() - kWideSpace.size());
        } else {
            return text;
        }
    }
}

}  // namespace

bool ShopSetup::IsDue(const DataFolder& data) {
    return AppSettings(data.appSettings()).shopSetupPending();
}

ShopSetup::ShopSetup(DataFolder data, PrintSettingsForm& form)
    : data_(std::move(data)), form_(form) {}

std::string ShopSetup::shopName() const {
    const std::string& title = form_.text(printini::kCustomInfo);
    // The built-in default title counts as no name, so the set-up starts with an empty name.
    return title == printini::kCustomInfo.defaultValue ? std::string() : title;
}

ShopSetup::Paper ShopSetup::paper() const {
    // Paper types 0 to 2 match the Paper values; any other type gives Keep, so a size the dialog
    // set otherwise stays.
    switch (form_.paperType()) {
        case 0:
            return Paper::Roll58;
        case 1:
            return Paper::Roll80;
        case 2:
            return Paper::A4;
        default:
            return Paper::Keep;
    }
}

bool ShopSetup::dailyBackup() const {
    return BackupSettings(data_).automatic();
}

std::optional<std::string> ShopSetup::CheckName(const std::string& name) {
    const std::string shopName = Trimmed(name);
    if (shopName.empty()) {
        return std::string(kEmptyNameMessage);
    }
    // This runs after trimming, so only a break or tab inside the name refuses it.
    if (shopName.find_first_of("\r\n\t") != std::string::npos) {
        return std::string(kNameControlMessage);
    }
    // The length counts GBK bytes, as print.ini stores them; 259 bytes is shown as 259 / 2 = 129
    // Chinese characters.
    if (GbkLength(shopName) > kNameMaxGbkBytes) {
        return FillPlaceholder(kNameTooLongMessage, "%s", std::to_string(kNameMaxGbkBytes / 2));
    }
    return std::nullopt;
}

void ShopSetup::fillForm(const Answers& answers) {
    form_.setText(printini::kCustomInfo, Trimmed(answers.shopName));
    if (answers.paper != Paper::Keep && form_.paperType() != int(answers.paper)) {
        form_.choosePaperType(int(answers.paper));
    }
}

std::optional<std::string> ShopSetup::apply(const Answers& answers) {
    if (auto refused = CheckName(answers.shopName)) {
        return refused;
    }
    fillForm(answers);
    if (!form_.save()) {
        return std::string(kPrintNotSavedMessage);
    }
    if (answers.dailyBackup) {
        BackupSettings backup(data_);
        std::string folder = backup.folder();
        // Without a stored folder, the default folder is saved, so a backup that is turned on gets
        // a folder.
        if (folder.empty()) {
            folder = backup.defaultFolder().string();
        }
        if (!backup.save(folder, *answers.dailyBackup)) {
            return std::string(kBackupNotSavedMessage);
        }
    }
    LogEvent("shop set-up saved");
    // A mark that cannot be written only means the set-up is offered again next time.
    AppSettings(data_.appSettings()).markShopSetupDone();
    return std::nullopt;
}

bool ShopSetup::skip() const {
    LogEvent("shop set-up skipped");
    // The result tells whether the mark was written, whereas apply ignores a mark that fails.
    return AppSettings(data_.appSettings()).markShopSetupDone();
}

}  // namespace fotodesk
