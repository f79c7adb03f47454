// The configuration documents of an output's writer graph and of its recording track graphs,
// made from the channel, its target and the dialog's settings alone: the exact text each output
// hands the media-graph engine can be checked without a graph.
#pragma once

#include <array>
#include <optional>

#include "outputs/channel_description.h"
#include "outputs/colour_matrix.h"
#include "outputs/output_target.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// What the writer configuration reads besides the channel and its target.
struct WriterConfigurationInputs {
    // The graph-control element of streams and recordings, taken when the channel has none, and
    // the one of the replay buffer, which always takes it.
    CString streamGraphControl;
    CString replayGraphControl;
    // The replay's renderer: its configuration, which of the two renderers comes first (the
    // feature word decides), and the formats each of them is offered.
    CString rendererConfiguration;
    bool preferDx11Renderer = false;
    CString dx11rRendererFormats;
    CString dx11sRendererFormats;
    // The audio-renderer texts the replay's channel picks from by its sound device number.
    std::array<CString, 3> soundDevices;
    // The audio engine mixes the sound (its mode word is not 0).
    bool audioEngine = false;
    // The video reaches the writer already coded: a hardware codec or an encoder graph.
    bool encodedVideo = false;
    // The frame-rate converter sits in the writer's video stream (no encoder graph holds it).
    bool frameRateConverterEffect = false;
    // Where the writer graph reports: the dialog's window and the output's sequence number.
    INT64 eventWindow = 0;
    LONG sequenceNumber = -1;
};

// The target type the writer part keeps: every file-type target ("flash\rtmp", "unk\mp4",
// "asf", ...) is kTargetFile; renderdev, renderclsid and replay keep their names.
CString StoredTargetType(const CString& targetType);

// The delay (100 ns) the stream delay filters of an output hold, for the targets that have
// them: a device renderer plays 100 ms late, a replay buffer by its channel's replay time.
std::optional<INT64> StreamDelayOf(const CString& storedTargetType,
                                   const ChannelDescription& channel);

// The writer graph's configuration for `channel` writing to `target` (as GetOutputTarget
// derived it). S_OK; else the failure of parsing a graph-control, renderer or audio-renderer
// text that is not XML, `text` then left as it was.
HRESULT BuildWriterConfiguration(const ChannelDescription& channel, const OutputTarget& target,
                                 const WriterConfigurationInputs& inputs, CString& text);

// The configuration of one recording track graph, which hands the sound of one source to the
// writer's file writer. S_OK, or the failure of parsing the graph-control text.
HRESULT BuildTrackConfiguration(const CString& streamGraphControl,
                                const ChannelAudioSettings& audio, CString& text);

// The description of the render-engine video object a replay writer delivers its pictures to:
// `id`, the output picture's colour matrix, the channel's YUV-to-RGB matrix when it gives one,
// and the window and sequence number its events go to. S_OK, or the parse failure.
HRESULT BuildReplayVideoDescription(const CString& id, const ColourMatrix& colourMatrix,
                                    const ChannelDescription& channel, INT64 eventWindow,
                                    LONG sequenceNumber, CString& xml);
