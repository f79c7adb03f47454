#include "engines/mediagraph/graph_source.h"

#include <algorithm>

#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_module.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/capture_channel.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

SourceResult Failure(HRESULT result, std::string error) {
    SourceResult failed;
    failed.result = result;
    failed.error = std::move(error);
    return failed;
}

ProbeResult ProbePath(const std::u16string& path, MediaInfo* info) {
    if (!IsNetworkAddress(path)) {
        return ProbeMediaFile(path, info);
    }
    // Options for the network reader follow the address after two backslashes.
    std::optional<std::string> descriptor = NetworkMedia(path.substr(0, path.find(u"\\\\")));
    if (!descriptor) {
        return {HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), "no network media at this address"};
    }
    return ReadSimulatedMedia(*descriptor, info);
}

// Streams of one kind, taken from the media probed for the other kind's file too when both
// name the same file.
void TakeStreams(MediaInfo& into, const MediaInfo& from, const GUID& majortype) {
    for (const devices::MediaTypeEntry& stream : from.streams) {
        if (stream.majortype == majortype) {
            into.streams.push_back(stream);
        }
    }
}

SourceResult OpenFiles(const GraphConfiguration& configuration) {
    SourceResult opened;
    const MediaPath& video = configuration.videoFile;
    const MediaPath& audio = configuration.audioFile;
    MediaInfo videoMedia;
    if (!video.empty()) {
        ProbeResult probed = ProbePath(video.path, &videoMedia);
        if (FAILED(probed.result)) {
            return Failure(probed.result, Utf16ToUtf8(video.path) + ": " + probed.error);
        }
        opened.media = videoMedia;
    }
    if (!audio.empty() && audio.path != video.path) {
        MediaInfo audioMedia;
        ProbeResult probed = ProbePath(audio.path, &audioMedia);
        if (FAILED(probed.result)) {
            return Failure(probed.result, Utf16ToUtf8(audio.path) + ": " + probed.error);
        }
        // The video file gives the video streams, the audio file the audio streams.
        MediaInfo combined = videoMedia;
        combined.streams.clear();
        TakeStreams(combined, videoMedia, MEDIATYPE_Video);
        TakeStreams(combined, audioMedia, MEDIATYPE_Audio);
        combined.duration = std::max(videoMedia.duration, audioMedia.duration);
        combined.audioDecoders = audioMedia.audioDecoders;
        opened.media = std::move(combined);
    }
    return opened;
}

HRESULT CheckClass(const std::u16string& text) {
    CLSID clsid;
    if (FAILED(CLSIDFromString(text.c_str(), &clsid))) {
        return REGDB_E_CLASSNOTREG;
    }
    ComPtr<IUnknown> probe;
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                            reinterpret_cast<void**>(probe.GetAddressOf()));
}

// The class text of a live stream that opens no device: its sound comes from the graph's own
// effects (the input mix graph's loopback-mix filters).
constexpr std::u16string_view kNoDeviceClass = u"empty";

// Adds the stream of one live device, named by its catalogue name or only by a class.
HRESULT AddDevice(const std::u16string& name, const std::u16string& clsid, const GUID& majortype,
                  SourceResult& opened) {
    if (name.empty()) {
        if (clsid.empty()) {
            return S_OK;
        }
        HRESULT hr = clsid == kNoDeviceClass ? S_OK : CheckClass(clsid);
        if (FAILED(hr)) {
            opened.error = "source class " + Utf16ToUtf8(clsid) + " is not registered";
            return hr;
        }
        opened.media.streams.push_back(
            majortype == MEDIATYPE_Video
                ? devices::MakeVideoType(MEDIASUBTYPE_YUY2, 1280, 720, kDefaultFrameTime)
                : devices::MakeAudioType(2, 48000, 16));
        return S_OK;
    }
    std::optional<devices::DeviceEntry> device = devices::FindDevice(name);
    if (!device && majortype == MEDIATYPE_Video && IsCaptureChannelClass(clsid)) {
        devices::CaptureChannel channel;
        if (SUCCEEDED(devices::ReadCaptureChannel(name, &channel))) {
            opened.media.streams.push_back(std::move(channel.stream));
            opened.media.colour = channel.colour;
            opened.media.testPattern = true;
            return S_OK;
        }
    }
    if (!device) {
        opened.error = "unknown device " + Utf16ToUtf8(name);
        return VFW_E_NOT_FOUND;
    }
    if (std::optional<devices::MediaTypeEntry> stream =
            devices::DeliveredMediaType(*device, majortype)) {
        opened.media.streams.push_back(std::move(*stream));
    }
    if (majortype == MEDIATYPE_Video) {
        opened.media.colour = device->testPatternColour;
        opened.media.testPattern = true;
        opened.hardwareDump = device->hardwareDump;
    }
    return S_OK;
}

SourceResult OpenLive(const GraphConfiguration& configuration) {
    SourceResult opened;
    opened.result =
        AddDevice(configuration.videoDevice, configuration.videoClsid, MEDIATYPE_Video, opened);
    if (SUCCEEDED(opened.result)) {
        opened.result =
            AddDevice(configuration.audioDevice, configuration.audioClsid, MEDIATYPE_Audio, opened);
    }
    return opened;
}

SourceResult OpenSplitter(const GraphConfiguration& configuration) {
    SourceResult opened;
    opened.media.streams.push_back(
        devices::MakeVideoType(MEDIASUBTYPE_ARGB32, configuration.targetWidth.value_or(1280),
                               configuration.targetHeight.value_or(720),
                               configuration.targetFrameTime.value_or(kDefaultFrameTime)));
    opened.media.streams.push_back(devices::MakeAudioType(2, 48000, 16));
    return opened;
}

}  // namespace

bool IsCaptureChannelClass(const std::u16string& clsid) {
    CLSID parsed;
    return SUCCEEDED(CLSIDFromString(clsid.c_str(), &parsed)) &&
           parsed == CLSID_JXCaptureChannelSource;
}

bool ReadsCaptureChannel(const GraphConfiguration& configuration) {
    devices::CaptureChannel channel;
    return IsCaptureChannelClass(configuration.videoClsid) &&
           !devices::FindDevice(configuration.videoDevice) &&
           SUCCEEDED(devices::ReadCaptureChannel(configuration.videoDevice, &channel));
}

bool IsNetworkAddress(std::u16string_view path) {
    return path.find(u"://") != std::u16string_view::npos || path.starts_with(u"jxffio:") ||
           path.starts_with(u"oslndi:");
}

SourceResult OpenSource(const GraphConfiguration& configuration) {
    switch (configuration.sourceType) {
        case SourceType::File:
            return OpenFiles(configuration);
        case SourceType::Live:
            return OpenLive(configuration);
        case SourceType::GraphSplitter:
            return OpenSplitter(configuration);
    }
    return Failure(E_UNEXPECTED, "unknown source type");
}

}  // namespace haldor::mediagraph
