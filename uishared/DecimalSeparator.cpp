#include "DecimalSeparator.h"

namespace uishared {

char decimalSeparatorOf(const QLocale& locale) {
    // Field texts reach the number syntax as UTF-8, where only an ASCII
    // character is a single byte; a separator outside ASCII could never match
    // a typed one, so such a locale falls back to '.'.
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.front().unicode() < 0x80) return static_cast<char>(point.front().unicode());
    return '.';
}

}  // namespace uishared
