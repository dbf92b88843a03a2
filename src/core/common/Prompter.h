#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// Titles that the message boxes of every window share.
inline constexpr const char* kTitleHint = "提示";
inline constexpr const char* kTitleConfirm = "确认";
// A message without a title of its own (a success, a database error). The desktop titles it
// "提示" like every other message, and a question "确认", never with the program's name.
inline constexpr const char* kTitleApplication = "";

// A message text with its first placeholder ("%s", "%1") replaced by the value; the text as
// it is when it has none.
inline std::string FillPlaceholder(std::string_view text, std::string_view placeholder,
                                   std::string_view value) {
    const size_t at = text.find(placeholder);
    if (at == std::string_view::npos) {
        return std::string(text);
    }
    std::string out(text.substr(0, at));
    out.append(value).append(text.substr(at + placeholder.size()));
    return out;
}

// Message boxes: what core logic tells or asks the operator. The desktop shows them as
// modal boxes; tests answer them from a script.
class Prompter {
public:
    virtual ~Prompter() = default;

    // An OK box.
    virtual void tell(const std::string& title, const std::string& text) = 0;

    // A Yes/No question; true for Yes.
    virtual bool ask(const std::string& title, const std::string& text) = 0;

    // A Yes/No question whose default button is No, for a step that Enter alone must not
    // take (a sale that leaves the customer owing); true for Yes.
    virtual bool askDefaultNo(const std::string& title, const std::string& text) {
        return ask(title, text);
    }
};

}  // namespace fotodesk
