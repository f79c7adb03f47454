// A graph that reads stream dumps (its sources answer IStreamDumpPackets) writes what they held
// into its MP4 file once every one of them has started: the picture stream from its first key
// frame, the sound from that picture's time on, both starting at zero.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"

namespace haldor::mediagraph {

// What the dump held ended up in `file`, or why not: HRESULT_FROM_WIN32(ERROR_NO_DATA) when the
// delays held no pictures yet. None while a dump source has not started, or when no source is a
// dump of the engine's stream delays. Calls into the sources: never under a graph's lock.
std::optional<HRESULT> WriteStartedDumps(const std::vector<ComPtr<IUnknown>>& sources,
                                         std::u16string_view file);

}  // namespace haldor::mediagraph
