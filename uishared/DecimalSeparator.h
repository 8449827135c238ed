#pragma once
// The user's decimal point as the number syntax takes it, for both windows.

#include <QLocale>

namespace uishared {

// '.' unless the locale's decimal point is a single ASCII character.
char decimalSeparatorOf(const QLocale& locale);

}  // namespace uishared
