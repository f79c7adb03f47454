// Where a file writer writes, read from the two texts the host gives it: the file type
// ("flash\rtmp", "flash\flv", "unk\mp4", ...) and the target text, which holds the address, then
// two backslashes and the options ("<file>\\vid:<codec>\aud:<codec>\<extra>"). A streaming
// target's address is "<url>+<stream name>", optionally followed by "+<file>" to record a copy;
// a frame target's is its channel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace haldor::mediagraph {

struct OutputTarget {
    // The container of every destination, as the muxer names it ("flv", "mp4").
    std::string container;
    // The stream's address with the stream name as its last path element; empty for files.
    // It holds the stream key: never journal or log it (DescribeTarget leaves it out).
    std::string streamUrl;
    std::string file;        // empty when only streamed
    std::string videoCodec;  // the "vid:" option; empty for the default
    std::string audioCodec;  // the "aud:" option; empty for the default
    std::vector<std::string> extraOptions;
    // A frame target's channel (file type "JXForkProc"): its pictures go to the clients of that
    // channel, not into a container.
    std::string frameChannel;
};

// The file type of frame targets.
inline constexpr std::u16string_view kFrameTargetFileType = u"JXForkProc";
// The file type the graph gives a writer that feeds its stream delays; its target names nothing,
// and is taken whatever its text.
inline constexpr std::u16string_view kStreamDelayFileType = u"JXStreamDelay";

// False when the file type names no container this writer makes, or the text names no
// destination.
bool ParseOutputTarget(std::u16string_view fileType, std::u16string_view targetText,
                       OutputTarget* target);

// The target without its stream name, for journals and logs.
std::string DescribeTarget(const OutputTarget& target);

}  // namespace haldor::mediagraph
