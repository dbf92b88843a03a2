#include "CustomerSearch.h"

#include "CustomerText.h"

#include "common/Prompter.h"

namespace fotodesk {
namespace {

struct FieldInfo {
    const char* label;
    const char* column;
    std::string CustomerFields::*member;
};

constexpr FieldInfo kFields[CustomerSearch::kFieldCount] = {
    {"助记码", "zjm", &CustomerFields::code},  {"客户名称", "kh", &CustomerFields::name},
    {"联系电话", "tel", &CustomerFields::tel}, {"负责人", "fzr", &CustomerFields::person},
    {"地址", "dz", &CustomerFields::address},  {"QQ", "QQ", &CustomerFields::qq},
};

}  // namespace

const char* CustomerSearch::fieldLabel(int field) {
    return field >= 0 && field < kFieldCount ? kFields[field].label : "";
}

CustomerSearch::CustomerSearch(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

void CustomerSearch::clear() {
    hits_.clear();
    found_.reset();
}

void CustomerSearch::search(int field, const std::string& text) {
    if (field < 0 || field >= kFieldCount) {
        field = MnemonicCode;
    }
    Database::ChangeStamp stamp;
    try {
        stamp = db_.changeStamp();
    } catch (const DbError& e) {
        clear();
        prompter_.tell(kTitleApplication, e.description());
        return;
    }
    if (narrow(field, text, stamp)) {
        return;
    }
    clear();
    try {
        query(field, text);
        found_ = Found{field, text, stamp};
    } catch (const DbError& e) {
        // The hits read before the error stay listed, but are no base for narrowing.
        prompter_.tell(kTitleApplication, e.description());
    }
}

bool CustomerSearch::narrow(int field, const std::string& text,
                            const Database::ChangeStamp& stamp) {
    // A text that extends the one the hits were found with matches a subset of them: every
    // string that holds old+new also holds old. So while
    // the table is unchanged, the hits filtered with like's own comparison are exactly what
    // the query would return, in the same order.
    if (!found_ || found_->field != field || !text.starts_with(found_->text) ||
        !(found_->stamp == stamp)) {
        return false;
    }
    // A UTF-8 continuation byte right after the old text would change its last character.
    const size_t joint = found_->text.size();
    if (joint < text.size() && (static_cast<unsigned char>(text[joint]) & 0xC0) == 0x80) {
        return false;
    }
    const std::string pattern = ContainsPattern(text);
    if (pattern.size() > db_.likePatternLimit()) {
        return false;  // the query fails on it and says so
    }
    const auto member = kFields[field].member;
    size_t kept = 0;
    for (size_t i = 0; i < hits_.size(); ++i) {
        if (!Database::LikeMatches(pattern, hits_[i].fields.*member, kLikeEscape)) {
            continue;
        }
        if (kept != i) {
            hits_[kept] = std::move(hits_[i]);
        }
        hits_[kept].number = static_cast<int>(kept) + 1;
        ++kept;
    }
    hits_.resize(kept);
    found_->text = text;
    return true;
}

void CustomerSearch::query(int field, const std::string& text) {
    hits_.clear();
    // The value is bound and escaped: a typed '%' or '_' matches itself. NULL columns never
    // match.
    const std::string sql = std::string("select ") + CustomerFields::kSelectList +
                            " from custominfo where " + ContainsClause(kFields[field].column) +
                            " order by rowid";
    db_.scan(sql, {ContainsPattern(text)}, [&](const RowCursor& row) {
        CustomerRow& hit = hits_.emplace_back();
        hit.number = static_cast<int>(hits_.size());
        hit.fields.assign(row);
    });
}

std::string CustomerSearch::countText() const {
    return "共找到 " + std::to_string(hits_.size()) + " 个客户";
}

}  // namespace fotodesk
