// The writer back end that really records: pictures encoded as H.264 (libx264) and sound as
// AAC, muxed into the target's container and written to its file and its stream address (FLV
// over RTMP). Pictures of another size than the recording's are scaled to it. Timestamps are
// the graph times the writer gives, counted from the recording's first picture.
//
// Commands and settings, from any thread, reach the recording with its next write:
// - metadata ("SetExtraMetadata", and "SendCommand" on the channel U+0001) is kept for this and
//   later recordings: MP4 files write it in their index, FLV files and streams get it at once as
//   an "onMetaData" script tag (which a stream's server keeps for its players);
// - other "SendCommand" texts become data messages, script tags of FLV files and streams; other
//   containers have no place for them (S_FALSE);
// - "RequestRecoveryFrame" makes the next picture a key frame;
// - the "reconfigure" setting takes an encoder parameter text: a new video bit rate applies to
//   the running recording at once, the other options to later recordings;
// - the "trackname" setting names the sound of later recordings.
// The RTMP client of the libraries this writer streams with makes its one connection, creates
// its one stream and publishes it by itself, and sends nothing else but the FLV tags it is
// given: "ReserveAsync", "PublishStream", "SetStream" and "TestBandwidth" cannot reach a server
// through it and answer E_NOTIMPL, and a server's own commands never reach the writer.
//
// It reports a stream's connection ("connected", "disconnected" with the failure, and each
// second of media the bytes sent: "bandwidthusage"), each file it finishes, and a file write
// that fails.
#pragma once

#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

// The channel text of metadata commands.
inline constexpr std::u16string_view kMetadataChannel = u"\u0001";

std::unique_ptr<WriterBackend> CreateEncodedWriterBackend();

}  // namespace haldor::mediagraph
