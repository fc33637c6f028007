#include "passwordhash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zerib::core {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Bounds a stored iteration count, so that a damaged row cannot stall the login.
constexpr int kMaxIterations = 10000000;
// The salt lengths a stored hash may have: at least the eight bytes PBKDF2 asks for, at most
// 64 (a stored hash of the column's width has room for less).
constexpr std::size_t kMinSaltBytes = 8;
constexpr std::size_t kMaxSaltBytes = 64;

using Bytes = std::vector<unsigned char>;

std::string toBase64(const Bytes& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<Bytes> fromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    Bytes out(3 * text.size() / 4);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
    out.resize(size);
    return out;
}

Bytes derive(std::string_view password, const Bytes& salt, int iterations, std::size_t length) {
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

struct StoredHash {
    int iterations = 0;
    Bytes salt;
    Bytes hash;
};

// A stored hash is only ever checked in full: a shorter one, from a damaged row, would accept
// wrong passwords (one byte lets one in 256 through).
std::optional<StoredHash> parse(std::string_view stored) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dollar; (dollar = stored.find('$', start)) != std::string_view::npos;
         start = dollar + 1)
        parts.push_back(stored.substr(start, dollar - start));
    parts.push_back(stored.substr(start));
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    StoredHash out;
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), out.iterations);
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || out.iterations < 1 ||
        out.iterations > kMaxIterations)
        return std::nullopt;
    auto salt = fromBase64(parts[2]);
    auto hash = fromBase64(parts[3]);
    if (!salt || salt->size() < kMinSaltBytes || salt->size() > kMaxSaltBytes || !hash ||
        hash->size() != kHashBytes)
        return std::nullopt;
    out.salt = std::move(*salt);
    out.hash = std::move(*hash);
    return out;
}

}  // namespace

std::string hashPassword(std::string_view password) {
    Bytes salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) throw std::runtime_error("No random salt");
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + toBase64(salt) + "$" +
           toBase64(derive(password, salt, kIterations, kHashBytes));
}

bool isPasswordHash(std::string_view stored) {
    return stored.starts_with(kScheme) && stored.substr(kScheme.size()).starts_with('$');
}

bool passwordMatchesHash(std::string_view stored, std::string_view password) {
    const auto parsed = parse(stored);
    if (!parsed) return false;
    const Bytes derived = derive(password, parsed->salt, parsed->iterations, kHashBytes);
    return CRYPTO_memcmp(derived.data(), parsed->hash.data(), kHashBytes) == 0;
}

}  // namespace zerib::core
