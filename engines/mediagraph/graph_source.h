// Opening a graph's source: probing its files or simulated network media, or finding its live
// devices in the device catalogue, into the streams the graph reports.
#pragma once

#include <optional>
#include <string>

#include "engines/engine_support/media_probe.h"
#include "engines/mediagraph/graph_configuration.h"

namespace haldor::mediagraph {

// The frame time of a source whose media names none: 30 frames a second.
constexpr REFERENCE_TIME kDefaultFrameTime = 333333;

struct SourceResult {
    HRESULT result = S_OK;
    std::string error;
    MediaInfo media;
    // The hardware dump the opened video device reports; none for other sources.
    std::optional<std::u16string> hardwareDump;
};

// Files: a local path must exist and be probed; an address ("rtsp://...", "jxffio:...") answers
// the simulated media registered for it (HRESULT_FROM_WIN32(ERROR_BAD_NETPATH) when none).
// Live: every named device must be in the catalogue (VFW_E_NOT_FOUND), and a source named only
// by class id must name a registered class (REGDB_E_CLASSNOTREG). A graph-splitter source gives
// one video stream of the target's size and one audio stream. A video device that is not in the
// catalogue is read through its capture channel when the class is the capture channel's.
SourceResult OpenSource(const GraphConfiguration& configuration);

// Whether `clsid` is the text of the class that reads a capture channel.
bool IsCaptureChannelClass(const std::u16string& clsid);
// Whether the configuration's video comes through a capture channel (another process holds the
// device) rather than from a device of the catalogue.
bool ReadsCaptureChannel(const GraphConfiguration& configuration);

// True for a media path that names network media rather than a local file: an address with
// "://", a frame-splitting channel ("jxffio:") or a network video source ("oslndi:").
bool IsNetworkAddress(std::u16string_view path);

}  // namespace haldor::mediagraph
