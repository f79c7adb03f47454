// The running-games list the configuration supplier answers: a "configuration" element with one
// "src" element per connected simulated game, its attributes named and written as the host's
// game-source list reads them.
#pragma once

#include <string>

#include "platform/base/hresult.h"

namespace haldor::companions {

// The list of the games connected now. E_OUTOFMEMORY; E_INVALIDARG for a game whose texts
// cannot be written (a NUL in them).
HRESULT BuildRunningGamesXml(std::u16string* xml);

}  // namespace haldor::companions
