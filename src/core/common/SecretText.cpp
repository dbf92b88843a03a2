#include "SecretText.h"

#include <cctype>

namespace fotodesk {
namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether the URI scheme of a server connection starts at i.
size_t SchemeLength(std::string_view text, size_t i) {
    for (std::string_view scheme : {"postgresql://", "postgres://"}) {
        if (text.size() - i < scheme.size()) {
            continue;
        }
        bool equal = true;
        for (size_t k = 0; k < scheme.size() && equal; ++k) {
            equal = Lower(text[i + k]) == scheme[k];
        }
        if (equal) {
            return scheme.size();
        }
    }
    return 0;
}

// A key name character: letters, digits, '_' and the '%' of a percent-encoded URI parameter.
bool IsKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '%';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The key as the server library reads it: percent-decoded, without case.
std::string DecodedKey(std::string_view key) {
    std::string decoded;
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '%' && i + 2 < key.size() && HexValue(key[i + 1]) >= 0 &&
            HexValue(key[i + 2]) >= 0) {
            decoded += Lower(static_cast<char>(HexValue(key[i + 1]) * 16 + HexValue(key[i + 2])));
            i += 2;
        } else {
            decoded += Lower(key[i]);
        }
    }
    return decoded;
}

// The end of a key's value starting at i: a quoted value up to its closing quote (a
// backslash escapes the next character), else up to white space, '&' (the next URI
// parameter) or a double quote (the end of a quoted connection string in a message).
size_t ValueEnd(std::string_view text, size_t i) {
    if (i < text.size() && text[i] == '\'') {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '\'') {
                return i + 1;
            }
        }
        return text.size();
    }
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '&' && text[i] != '"') {
        ++i;
    }
    return i;
}

// Where a pair was taken out: no double space, and no empty URI parameter.
void TidyAfterRemoval(std::string& out, std::string_view text, size_t& i) {
    const bool atEnd = i == text.size() || IsSpace(text[i]) || text[i] == '"';
    if (!out.empty() && out.back() == ' ' && atEnd) {
        out.pop_back();
    } else if (!out.empty() && (out.back() == '&' || out.back() == '?')) {
        if (i < text.size() && text[i] == '&') {
            ++i;
        } else if (atEnd) {
            out.pop_back();
        }
    }
}

}  // namespace

std::string WithoutPasswords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (const size_t scheme = SchemeLength(text, i)) {
            out.append(text.substr(i, scheme));
            i += scheme;
            // The URI runs to a double quote (messages quote it), a line end or the end. Its
            // user information ends at its last '@', wherever a host or parameter may be:
            // taking too much hides a host name, taking too little would show a password.
            size_t end = i;
            while (end < text.size() && text[end] != '"' && text[end] != '\n') {
                ++end;
            }
            const size_t at = text.substr(i, end - i).rfind('@');
            if (at != std::string_view::npos) {
                i += at + 1;
            }
            continue;
        }
        const bool keyStart = IsKeyChar(text[i]) && (i == 0 || !IsKeyChar(text[i - 1]));
        if (keyStart) {
            size_t keyEnd = i;
            while (keyEnd < text.size() && IsKeyChar(text[keyEnd])) {
                ++keyEnd;
            }
            size_t equals = keyEnd;
            while (equals < text.size() && (text[equals] == ' ' || text[equals] == '\t')) {
                ++equals;
            }
            if (equals < text.size() && text[equals] == '=') {
                const std::string key = DecodedKey(text.substr(i, keyEnd - i));
                if (key == "password" || key == "sslpassword") {
                    size_t value = equals + 1;
                    while (value < text.size() && (text[value] == ' ' || text[value] == '\t')) {
                        ++value;
                    }
                    i = ValueEnd(text, value);
                    TidyAfterRemoval(out, text, i);
                    continue;
                }
            }
            out.append(text.substr(i, keyEnd - i));
            i = keyEnd;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace fotodesk
