#pragma once

#include <string>

namespace fotodesk {

// Titles that the message boxes of every window share.
inline constexpr const char* kTitleHint = "提示";
inline constexpr const char* kTitleConfirm = "确认";
// An empty title shows the application's name.
inline constexpr const char* kTitleApplication = "";
inline constexpr const char* kApplicationName = "fotodesk";

// Message boxes: what core logic tells or asks the operator. The desktop shows them as
// modal boxes; tests answer them from a script.
class Prompter {
public:
    virtual ~Prompter() = default;

    // An OK box.
    virtual void tell(const std::string& title, const std::string& text) = 0;

    // A Yes/No question; true for Yes.
    virtual bool ask(const std::string& title, const std::string& text) = 0;
};

}  // namespace fotodesk
