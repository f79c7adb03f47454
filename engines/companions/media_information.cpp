#include "engines/companions/media_information.h"

#include <cstring>

#include "engines/companions/bstr_out.h"
#include "engines/companions/companions_module.h"
#include "engines/engine_support/media_probe.h"
#include "platform/text/convert.h"

namespace haldor::companions {
namespace {

constexpr char kMediaInformationKind[] = "MediaInformation";

std::string Attribute(const char* name, LONGLONG value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string StreamElement(const devices::MediaTypeEntry& stream) {
    if (auto size = mediagraph::VideoSizeOf(stream)) {
        return "<video" + Attribute("width", size->first) + Attribute("height", size->second) +
               Attribute("frametime", mediagraph::FrameTimeOf(stream).value_or(0)) + "/>";
    }
    WAVEFORMATEX wave{};
    if (stream.majortype == MEDIATYPE_Audio && stream.format.size() >= sizeof(wave)) {
        std::memcpy(&wave, stream.format.data(), sizeof(wave));
        return "<audio" + Attribute("channels", wave.nChannels) +
               Attribute("samplespersec", wave.nSamplesPerSec) +
               Attribute("bits", wave.wBitsPerSample) + "/>";
    }
    return "<stream/>";
}

}  // namespace

MediaInformation::MediaInformation(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kMediaInformationKind) {}

HRESULT MediaInformation::GetFileInfo(const WCHAR* path, BSTR* info) {
    std::string arguments = JournalText(path);
    if (HRESULT failure = ScriptedFailure(kMediaInformationKind, "GetFileInfo", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (path == nullptr || info == nullptr) {
        return Journaled(kMediaInformationKind, "GetFileInfo", arguments, E_POINTER);
    }
    *info = nullptr;
    mediagraph::MediaInfo media;
    mediagraph::ProbeResult probed = mediagraph::ProbeMediaFile(path, &media);
    if (FAILED(probed.result)) {
        return Journaled(kMediaInformationKind, "GetFileInfo", arguments, probed.result);
    }
    std::string text = "<fileinfo" + Attribute("duration", media.duration) + ">";
    for (const devices::MediaTypeEntry& stream : media.streams) {
        text += StreamElement(stream);
    }
    text += "</fileinfo>";
    return Journaled(kMediaInformationKind, "GetFileInfo", arguments,
                     AllocateBstr(Utf8ToUtf16(text), info));
}

}  // namespace haldor::companions
