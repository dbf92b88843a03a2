#pragma once

#include <string>

#include "common/Prompter.h"

namespace fotodesk {

class Database;

// The message boxes of a class that books in units of work: a message told while a unit is
// open is shown once the outermost unit has ended, so no other counter waits on the write lock
// while the operator reads it. Messages keep their order. Questions are asked before a unit
// starts; one asked inside a unit is passed on at once, as its answer is needed there.
class UnitPrompter : public Prompter {
public:
    UnitPrompter(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    void tell(const std::string& title, const std::string& text) override;
    bool ask(const std::string& title, const std::string& text) override;
    bool askDefaultNo(const std::string& title, const std::string& text) override;

private:
    Database& db_;
    Prompter& prompter_;
};

}  // namespace fotodesk
