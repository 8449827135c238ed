#pragma once
// The libraries' texts are UTF-8 std strings; Qt's are QString. Every such
// text crosses here, never by an inline fromUtf8 or fromLatin1.

#include <QString>

#include <string_view>

namespace uishared {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace uishared
