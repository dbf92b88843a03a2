/*
 * Defers tell to the end of the current unit of work through the database; questions go straight
 * to the wrapped prompter.
 */
#include "UnitPrompter.h"

#include "Database.h"

namespace fotodesk {

void UnitPrompter::tell(const std::string& title, const std::string& text) {
    db_.afterUnit([this, title, text] { prompter_.tell(title, text); });
}

bool UnitPrompter::ask(const std::string& title, const std::string& text) {
    return prompter_.ask(title, text);
}

bool UnitPrompter::askDefaultNo(const std::string& title, const std::string& text) {
    return prompter_.askDefaultNo(title, text);
}

}  // namespace fotodesk
