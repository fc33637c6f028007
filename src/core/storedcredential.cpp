/*
 * Picks the secret by precedence, typed before stored, and returns nullopt only when a stored one
 * belongs to another host or user.
 */
#include "storedcredential.h"

#include "platform/text/utf8.h"

namespace zerib::core {

std::optional<std::string> SecretFor(const StoredCredential& stored, std::string_view host,
                                     std::string_view user, const std::string& typed) {
    if (!typed.empty()) return typed;
    // With no secret stored the result is an empty string, not nullopt, even for a different host.
    if (stored.Secret.empty()) return std::string();
    const bool sameHost = text::toUpper(text::trim(host)) == text::toUpper(text::trim(stored.Host));
    // Unlike the host, case counts here: "Admin" and "admin" differ.
    const bool sameUser = text::trim(user) == text::trim(stored.User);
    if (sameHost && sameUser) return stored.Secret;
    return std::nullopt;
}

}  // namespace zerib::core
