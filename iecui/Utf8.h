#pragma once
// The library's UTF-8 texts as Qt's strings.

#include <QString>

#include <string_view>

namespace iecui {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace iecui
