#pragma once

#include <string>
#include <string_view>

// Salted password hashes as SZ_JUZER.JELSZO keeps them: "pbkdf2-sha256$iterations$salt$hash",
// salt and hash in base64, PBKDF2 with HMAC-SHA256 from OpenSSL.
namespace zerib::core {

// The width SZ_JUZER.JELSZO is given for the hashes; a hash takes 90 characters.
constexpr int kStoredPasswordWidth = 120;

// A fresh salted hash of the password, as given (callers pass it in capitals).
std::string hashPassword(std::string_view password);

// True when stored was written as a hash: it starts with the scheme's name and "$", which no
// clear text does (clear texts are kept in capitals). Anything else is a password still held
// as clear text. A damaged hash is still a hash: it must never be taken for clear text.
bool isPasswordHash(std::string_view stored);

// True when the password gives the stored hash. A value not in the full hash form (a hash of
// other than 32 bytes, a salt of other than 8 to 64 bytes, an iteration count out of bounds)
// never matches.
bool passwordMatchesHash(std::string_view stored, std::string_view password);

}  // namespace zerib::core
