#pragma once

#include "common/Prompter.h"

class QWidget;

namespace fotodesk::ui {

// Message boxes on the desktop, modal over the active window.
class QtPrompter final : public Prompter {
public:
    void tell(const std::string& title, const std::string& text) override;
    bool ask(const std::string& title, const std::string& text) override;
    bool askDefaultNo(const std::string& title, const std::string& text) override;

private:
    static bool Ask(const std::string& title, const std::string& text, bool defaultYes);
};

}  // namespace fotodesk::ui
