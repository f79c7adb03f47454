// The `configure` document a graph is loaded from, parsed into what the graph builds.
//
// The parser is strict where a wrong value would be used as a size or a handle: numbers must be
// whole decimal numbers within their range, and a configuration, a list or a size beyond its
// limit is refused. Children of `configure` outside the vocabulary are refused; inside the known
// elements, unknown children are ignored (host settings texts are spliced in there verbatim).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/xml/xml_dom.h"
#include "platform/base/hresult.h"

namespace haldor::mediagraph {

// Limits of what a configuration may ask for.
inline constexpr std::size_t kMaxConfigurationLength = 1 << 20;  // UTF-16 units
inline constexpr std::size_t kMaxEffectsPerStream = 64;
inline constexpr std::size_t kMaxConnections = 64;
inline constexpr LONGLONG kMaxVideoSide = 16384;
inline constexpr LONGLONG kMaxFrameTime = 100000000;  // 10 s in 100-ns units

enum class SourceType { File, Live, GraphSplitter };

// A media path with what followed its final "*0".
struct MediaPath {
    std::u16string path;
    std::u16string options;
    bool empty() const { return path.empty(); }
};

struct EffectConfiguration {
    std::u16string id;
    std::u16string clsid;  // a class id in braces, a built-in name, or empty
    bool optional = false;
    bool direct = false;
};

struct StreamConfiguration {
    bool present = false;
    std::vector<EffectConfiguration> effects;
};

struct ConnectionConfiguration {
    std::u16string out;
    std::u16string in;
    std::u16string type;
    std::u16string outPin;
    std::u16string inPin;
};

struct EventTarget {
    bool enabled = false;  // an `event` element with a window and no enable="0"
    std::uint64_t window = 0;
    UINT message = 0;
    LONG_PTR instanceData = 0;
};

struct GraphConfiguration {
    SourceType sourceType = SourceType::File;
    MediaPath videoFile;
    MediaPath audioFile;
    std::u16string videoDevice;  // display names of catalogue devices
    std::u16string audioDevice;
    std::u16string videoClsid;
    std::u16string audioClsid;
    std::u16string targetType;  // "render", "file", "custom", "graphsplitter", "renderdev", ...
    std::u16string targetFile;
    bool targetRendersVideo = true;    // false for a render target with video "0"
    std::optional<LONG> targetWidth;   // target\videocx
    std::optional<LONG> targetHeight;  // target\videocy
    std::optional<LONGLONG> targetFrameTime;
    StreamConfiguration video;
    StreamConfiguration audio;
    std::vector<ConnectionConfiguration> connections;
    EventTarget event;
    // The parsed document: the graph's value operations read and write its attributes by path.
    xml::DocumentPtr document;
};

struct ParseResult {
    HRESULT result = S_OK;
    std::string error;  // why the text was refused, for the journal and "state\runerror"
};

// S_OK with *configuration filled; E_POINTER for a null text; E_INVALIDARG for text that is not
// a valid configuration (with the reason in the result).
ParseResult ParseGraphConfiguration(const WCHAR* text, GraphConfiguration* configuration);

}  // namespace haldor::mediagraph
