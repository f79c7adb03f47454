#include "outputs/file_writer_track_name.h"

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/dshow/media_type.h"

namespace {

// More pins than any writer has; a filter that lists more is not walked further.
constexpr std::size_t kMaxWriterPins = 512;

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter& filter) {
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> walk;
    if (FAILED(filter.EnumPins(walk.GetAddressOf())) || !walk) {
        return pins;
    }
    ComPtr<IPin> pin;
    ULONG fetched = 0;
    while (pins.size() < kMaxWriterPins &&
           walk->Next(1, pin.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
        pins.push_back(pin);
    }
    return pins;
}

bool CarriesAudio(IPin& pin) {
    AM_MEDIA_TYPE type{};
    if (FAILED(pin.ConnectionMediaType(&type))) {
        return false;
    }
    const bool audio = type.majortype == MEDIATYPE_Audio;
    FreeMediaType(type);
    return audio;
}

}  // namespace

void SetFileWriterTrackName(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IUnknown> part;
    ComPtr<IBaseFilter> fileWriter;
    if (SUCCEEDED(graph.FindObject(u"FileWriter", 0, part.GetAddressOf())) &&
        SUCCEEDED(part.As(&fileWriter))) {
        NameNewestAudioInput(*fileWriter.Get(), name);
    }
}

void NameNewestAudioInput(IBaseFilter& fileWriter, const WCHAR* name) {
    const std::vector<ComPtr<IPin>> pins = PinsOf(fileWriter);
    if (pins.size() <= 2) {
        return;
    }
    IPin& newest = *pins[pins.size() - 2].Get();
    ComPtr<IJXTrackName> track;
    if (CarriesAudio(newest) &&
        SUCCEEDED(newest.QueryInterface(uuidof<IJXTrackName>(),
                                        reinterpret_cast<void**>(track.GetAddressOf())))) {
        track->SetTrackName(name);
    }
}
