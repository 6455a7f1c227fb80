#pragma once

#include <string>
#include <string_view>

namespace convdiag {

/// What a registry read found.
struct RegistryRead {
    enum class Outcome {
        value,     ///< `text` is the value as stored, nothing expanded
        not_found, ///< the key or the value does not exist
        failure,   ///< any other failure; `text` is the system's description
    };
    Outcome outcome = Outcome::not_found;
    std::string text;
};

/// Reads a string value of a key under HKEY_CURRENT_USER. Systems without a registry
/// report not_found, so the user is offered to pick the folder by hand.
[[nodiscard]] RegistryRead read_current_user_string(std::string_view subkey,
                                                    std::string_view value_name);

} // namespace convdiag
