#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace convdiag {

/// Returns the UTF-8 bytes of a Qt string (core works in UTF-8).
inline std::string to_utf8(const QString& text) {
    return text.toStdString();
}

/// Returns the Qt string of UTF-8 text.
inline QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace convdiag
