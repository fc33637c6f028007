#pragma once

#include <optional>
#include <string>
#include <string_view>

// A password (or its hash) kept in the settings goes only where it was given for: to the host
// and as the user it was stored with. A form that lets the host or the user be typed over asks
// for the password again once either differs, and never stores the old password with them.
namespace zerib::core {

struct StoredCredential {
    std::string Host;  // empty where the host is fixed (a service of its own)
    std::string User;
    std::string Secret;
};

inline constexpr const char* kPasswordNeededText =
    "Más szerverhez vagy felhasználóhoz a jelszót is meg kell adni.";

// The secret to use for host and user: the typed one when one was typed; else the stored one
// when host and user are those it was stored with (blanks around them aside, the host in any
// letter case); nothing when it is to be typed.
std::optional<std::string> SecretFor(const StoredCredential& stored, std::string_view host,
                                     std::string_view user, const std::string& typed);

}  // namespace zerib::core
