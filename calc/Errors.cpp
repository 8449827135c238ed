#include "Errors.h"

namespace kv {

EConvertError::EConvertError(std::string_view text)
    : ECalcError("'" + std::string(text) + "' is not a valid floating point value") {}

std::string boxText(const ECalcError& error) { return error.message() + "."; }

}  // namespace kv
