// SPDX-License-Identifier: GPL-3.0-or-later
#include "exceptions.h"

namespace platform {

// Builds the message texts for failed number conversions and list indexes, quoting the offending
// text or index; the exception is returned, and throwing it is left to the caller.
EConvertError EConvertError::invalidFloat(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid floating point value");
}

EConvertError EConvertError::invalidInteger(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
}

EListError EListError::indexOutOfBounds(long long index) {
    return EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace platform
