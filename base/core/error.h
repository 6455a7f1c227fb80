#pragma once

#include <stdexcept>
#include <string>

namespace convdiag {

/// A failure the user reads: what() is the full description (file, line, column, what
/// was expected). Thrown inside core, caught once at the top of each handler.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& description) : std::runtime_error(description) {}
};

} // namespace convdiag
