#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace kalvon {

// QString is UTF-16 like the core's texts: the code units pass over unchanged.
inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

}  // namespace kalvon
