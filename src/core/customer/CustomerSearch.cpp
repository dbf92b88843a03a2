#include "CustomerSearch.h"

#include "CustomerText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {
namespace {

struct FieldInfo {
    const char* label;
    const char* column;
};

constexpr FieldInfo kFields[CustomerSearch::kFieldCount] = {
    {"助记码", "zjm"}, {"客户名称", "kh"}, {"联系电话", "tel"},
    {"负责人", "fzr"}, {"地址", "dz"},     {"QQ", "QQ"},
};

}  // namespace

const char* CustomerSearch::fieldLabel(int field) {
    return field >= 0 && field < kFieldCount ? kFields[field].label : "";
}

CustomerSearch::CustomerSearch(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

void CustomerSearch::search(int field, const std::string& text) {
    hits_.clear();
    if (field < 0 || field >= kFieldCount) {
        field = MnemonicCode;
    }
    const std::string sql = "select * from custominfo where " +
                            ContainsClause(kFields[field].column) + " order by rowid";
    try {
        for (const auto& row : db_.query(sql, {EscapeLike(text)})) {
            hits_.push_back({static_cast<int>(hits_.size()) + 1, CustomerFields::fromRow(row)});
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
}

std::string CustomerSearch::countText() const {
    return "共找到 " + std::to_string(hits_.size()) + " 个客户";
}

}  // namespace fotodesk
