#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "data/Database.h"

namespace fotodesk {

// The audit rows that one operator wrote under one name: czy = name and after < bh <= upTo,
// without an upper bound when upTo is empty.
struct AuditNameSpan {
    std::string name;
    long long after = 0;
    std::optional<long long> upTo;
};

// The renames of operator logins. A rename carries the new name over to every record kept
// under the old one (orders, deposit movements, write-offs, shift closes), so an open shift
// stays whole. The audit log is never rewritten: its rows keep the name they were written
// under, and the stored renames tell which of them belong to an operator known by its
// present name.
class OperatorRenames {
public:
    // Reads the stored renames, oldest first. Throws DbError.
    static OperatorRenames Load(Database& db);

    // Carries newName over to every record of oldName, audits the rename and stores it. Call
    // it inside the unit of work that renames the account. Throws DbError.
    static void Rename(Database& db, const LocalDateTime& at, const std::string& oldName,
                       const std::string& newName);

    // Whether records are kept under the name although no account has it (the records of a
    // deleted operator). Throws DbError.
    static bool HasRecords(Database& db, const std::string& name);

    // The audit rows of the operator now called presentName, under this and earlier names.
    std::vector<AuditNameSpan> spans(const std::string& presentName) const;

    // The present name of the operator who was called name when audit row bh was written.
    std::string presentName(const std::string& name, long long bh) const;

    // The names operators have now after a rename, for lists that offer operators.
    std::vector<std::string> newNames() const;

    // The spans as a condition on the columns czy and bh; its values are appended to params.
    static std::string Condition(const std::vector<AuditNameSpan>& spans, SqlParams& params);

private:
    struct Stored {
        long long auditBh = 0;  // the audit row of the rename: the last row of the old name
        std::string oldName;
        std::string newName;
    };
    std::vector<Stored> renames_;  // oldest first
};

}  // namespace fotodesk
