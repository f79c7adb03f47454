// Test data that is easiest written as text. Test code only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace haldor::crypto::testing {

// The bytes of `text`, one for each char.
inline std::vector<BYTE> Bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

}  // namespace haldor::crypto::testing
