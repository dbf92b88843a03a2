/*
 * Hashes new passwords and verifies typed ones using libsodium's crypto_pwhash string format.
 * Stored values that are not such hashes fall back to a byte comparison. The library is
 * initialised once, on first use.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace fotodesk {
namespace {

void EnsureSodium() {
    // Evaluated once per run, so a failed initialisation throws on this and every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

}  // namespace

std::string HashPassword(const std::string& password) {
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool IsPasswordHash(const std::string& stored) {
    // The size limit keeps the text and its terminator within the buffer size the verify call
    // expects.
    return stored.rfind("$argon2", 0) == 0 && stored.size() < crypto_pwhash_STRBYTES;
}

PasswordCheck CheckPassword(const std::optional<std::string>& stored, const std::string& typed) {
    if (!stored) {
        return {typed.empty(), false};
    }
    if (IsPasswordHash(*stored)) {
        EnsureSodium();
        bool ok = crypto_pwhash_str_verify(stored->c_str(), typed.data(), typed.size()) == 0;
        return {ok, false};
    }
    bool ok = *stored == typed;
    // Only a clear-text match asks for rehashing.
    return {ok, ok};
}

}  // namespace fotodesk
