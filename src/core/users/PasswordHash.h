#pragma once

#include <optional>
#include <string>

namespace fotodesk {

// Passwords are stored as salted hashes (Argon2id through libsodium), never in the clear.
std::string HashPassword(const std::string& password);

// Whether a stored value is one of our hashes rather than a password from an older file.
bool IsPasswordHash(const std::string& stored);

struct PasswordCheck {
    bool matches = false;
    bool needsRehash = false;  // a matching password stored in the clear
};

// Compares a typed password with the stored value: a hash is verified, a value from an
// older file is compared byte for byte, and NULL stands for the empty password.
PasswordCheck CheckPassword(const std::optional<std::string>& stored, const std::string& typed);

}  // namespace fotodesk
