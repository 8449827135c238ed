#include "Format.h"

#include "NumberText.h"

namespace iecui {

namespace {

constexpr int kDigits = 4;

}  // namespace

std::string significant(double value, char decimalSeparator) {
    return kv::significantText(value, kDigits, decimalSeparator);
}

std::string shortest(double value, char decimalSeparator) { return kv::shortestText(value, decimalSeparator); }

}  // namespace iecui
