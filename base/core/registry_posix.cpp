/*
 * Answers every lookup with not_found and empty text, ignoring both names.
 */
#include "base/core/registry.h"

namespace convdiag {

RegistryRead read_current_user_string(std::string_view, std::string_view) {
    return {RegistryRead::Outcome::not_found, {}};
}

} // namespace convdiag
