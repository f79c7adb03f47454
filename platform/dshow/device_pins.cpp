// The pins of a device filter, their stream formats and the pin and media type enumerators.
#include <algorithm>
#include <cstring>

#include "platform/com/snapshot_enumerator.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/device_call_gate.h"
#include "platform/dshow/device_filter_object.h"
#include "platform/dshow/media_type_entries.h"

namespace haldor::devices {
namespace {

constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeHresult(0x80040200);

bool IsVideo(const MediaTypeEntry& type) {
    return type.majortype == MEDIATYPE_Video;
}

HRESULT HandOutMediaType(const MediaTypeEntry& entry, AM_MEDIA_TYPE** type) {
    *type = NewMediaType(entry);
    return *type != nullptr ? S_OK : E_OUTOFMEMORY;
}

using MediaTypeEnumerator =
    com::SnapshotEnumerator<IEnumMediaTypes, AM_MEDIA_TYPE*, MediaTypeEntry, HandOutMediaType>;

std::string FormatDetail(const MediaTypeEntry& type) {
    std::string detail = GuidText(type.subtype);
    const AM_MEDIA_TYPE view = ViewOf(type);
    if (const BITMAPINFOHEADER* bitmap = BitmapHeaderOf(view)) {
        const VIDEOINFOHEADER* info = VideoInfoOf(view);
        const REFERENCE_TIME frameTime =
            info != nullptr ? info->AvgTimePerFrame : VideoInfo2Of(view)->AvgTimePerFrame;
        detail += "," + std::to_string(bitmap->biWidth) + "x" + std::to_string(bitmap->biHeight) +
                  "," + std::to_string(frameTime);
    } else if (const WAVEFORMATEX* wave = WaveFormatOf(view)) {
        detail += "," + std::to_string(wave->nChannels) + "," +
                  std::to_string(wave->nSamplesPerSec) + "," + std::to_string(wave->wBitsPerSample);
    }
    return detail;
}

// Whether the pin offers a type like `wanted`: the same types and, for video, the same frame
// size; the frame time and other details are the caller's choice.
bool Offered(const PinEntry& pin, const MediaTypeEntry& wanted) {
    const AM_MEDIA_TYPE wantedView = ViewOf(wanted);
    const BITMAPINFOHEADER* wantedBitmap = BitmapHeaderOf(wantedView);
    const WAVEFORMATEX* wantedWave = WaveFormatOf(wantedView);
    if (wantedBitmap == nullptr && wantedWave == nullptr) {
        return false;
    }
    for (const MediaTypeEntry& offered : pin.mediaTypes) {
        if (offered.majortype != wanted.majortype || offered.subtype != wanted.subtype ||
            offered.formattype != wanted.formattype) {
            continue;
        }
        const AM_MEDIA_TYPE view = ViewOf(offered);
        if (wantedBitmap != nullptr) {
            const BITMAPINFOHEADER* bitmap = BitmapHeaderOf(view);
            if (bitmap != nullptr && bitmap->biWidth == wantedBitmap->biWidth &&
                bitmap->biHeight == wantedBitmap->biHeight) {
                return true;
            }
        } else if (const WAVEFORMATEX* wave = WaveFormatOf(view)) {
            if (wave->nChannels == wantedWave->nChannels &&
                wave->nSamplesPerSec == wantedWave->nSamplesPerSec &&
                wave->wBitsPerSample == wantedWave->wBitsPerSample) {
                return true;
            }
        }
    }
    return false;
}

void FillCaps(const MediaTypeEntry& type, BYTE* caps) {
    const AM_MEDIA_TYPE view = ViewOf(type);
    if (IsVideo(type)) {
        VIDEO_STREAM_CONFIG_CAPS video{};
        video.guid = type.formattype;
        if (const BITMAPINFOHEADER* bitmap = BitmapHeaderOf(view)) {
            const LONG height = bitmap->biHeight < 0 ? -bitmap->biHeight : bitmap->biHeight;
            video.InputSize = video.MinOutputSize = video.MaxOutputSize = {bitmap->biWidth, height};
            const VIDEOINFOHEADER* info = VideoInfoOf(view);
            video.MinFrameInterval = video.MaxFrameInterval =
                info != nullptr ? info->AvgTimePerFrame : VideoInfo2Of(view)->AvgTimePerFrame;
        }
        std::memcpy(caps, &video, sizeof(video));
        return;
    }
    AUDIO_STREAM_CONFIG_CAPS audio{};
    audio.guid = type.majortype;
    if (const WAVEFORMATEX* wave = WaveFormatOf(view)) {
        audio.MinimumChannels = audio.MaximumChannels = wave->nChannels;
        audio.MinimumBitsPerSample = audio.MaximumBitsPerSample = wave->wBitsPerSample;
        audio.MinimumSampleFrequency = audio.MaximumSampleFrequency = wave->nSamplesPerSec;
    }
    std::memcpy(caps, &audio, sizeof(audio));
}

int CapsSize(const PinEntry& pin) {
    const bool video = std::any_of(pin.mediaTypes.begin(), pin.mediaTypes.end(), IsVideo);
    return video ? sizeof(VIDEO_STREAM_CONFIG_CAPS) : sizeof(AUDIO_STREAM_CONFIG_CAPS);
}

}  // namespace

DevicePin::DevicePin(DeviceFilter& filter, std::size_t index) : m_filter(filter), m_index(index) {}

HRESULT DevicePin::QueryInterface(REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (riid == uuidof<IUnknown>() || riid == uuidof<IPin>()) {
        *out = static_cast<IPin*>(this);
    } else if (riid == uuidof<IKsPropertySet>()) {
        *out = static_cast<IKsPropertySet*>(this);
    } else if (riid == uuidof<IAMStreamConfig>()) {
        bool streamConfig = false;
        WithPin([&](PinEntry& pin) {
            streamConfig = pin.streamConfig;
            return S_OK;
        });
        if (streamConfig) {
            *out = static_cast<IAMStreamConfig*>(this);
        }
    }
    if (*out == nullptr) {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG DevicePin::AddRef() {
    return m_filter.AddRef();
}

ULONG DevicePin::Release() {
    return m_filter.Release();
}

HRESULT DevicePin::WithPin(const std::function<HRESULT(PinEntry&)>& read) const {
    return WithDevice(m_filter.Device(), [&](DeviceEntry& entry) {
        return m_index < entry.pins.size() ? read(entry.pins[m_index])
                                           : HRESULT_DEVICE_NOT_CONNECTED;
    });
}

HRESULT DevicePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = AM_MEDIA_TYPE{};
    return WithPin([&](PinEntry& pin) {
        if (!pin.connected) {
            return VFW_E_NOT_CONNECTED;
        }
        if (pin.currentFormat) {
            return FillMediaType(*pin.currentFormat, type);
        }
        return pin.mediaTypes.empty() ? VFW_E_NOT_CONNECTED
                                      : FillMediaType(pin.mediaTypes.front(), type);
    });
}

HRESULT DevicePin::QueryPinInfo(PIN_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = PIN_INFO{};
    const HRESULT hr = WithPin([&](PinEntry& pin) {
        info->dir = pin.direction;
        const std::size_t length = std::min<std::size_t>(pin.name.size(), MAX_PIN_NAME - 1);
        std::memcpy(info->achName, pin.name.data(), length * sizeof(WCHAR));
        return S_OK;
    });
    if (SUCCEEDED(hr)) {
        info->pFilter = &m_filter;
        m_filter.AddRef();
    }
    return hr;
}

HRESULT DevicePin::QueryDirection(PIN_DIRECTION* direction) {
    if (direction == nullptr) {
        return E_POINTER;
    }
    return WithPin([&](PinEntry& pin) {
        *direction = pin.direction;
        return S_OK;
    });
}

HRESULT DevicePin::QueryId(LPWSTR* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    *id = nullptr;
    std::u16string text;
    const HRESULT hr = WithPin([&](PinEntry& pin) {
        text = pin.id;
        return S_OK;
    });
    if (FAILED(hr)) {
        return hr;
    }
    *id = TaskMemText(text);
    return *id != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT DevicePin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (types == nullptr) {
        return E_POINTER;
    }
    *types = nullptr;
    std::vector<MediaTypeEntry> snapshot;
    const HRESULT hr = WithPin([&](PinEntry& pin) {
        snapshot = pin.mediaTypes;
        return S_OK;
    });
    if (FAILED(hr)) {
        return hr;
    }
    return MediaTypeEnumerator::Create(std::move(snapshot), types);
}

HRESULT DevicePin::SetFormat(AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    MediaTypeEntry wanted;
    if (FAILED(EntryFromMediaType(*type, &wanted))) {
        return E_INVALIDARG;
    }
    return GateDeviceCall(m_filter.Device(), "SetFormat", FormatDetail(wanted), Journaling::On,
                          [&] {
                              return WithPin([&](PinEntry& pin) {
                                  if (!Offered(pin, wanted)) {
                                      return VFW_E_INVALIDMEDIATYPE;
                                  }
                                  pin.currentFormat = wanted;
                                  return S_OK;
                              });
                          });
}

HRESULT DevicePin::GetFormat(AM_MEDIA_TYPE** type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = nullptr;
    return WithPin([&](PinEntry& pin) {
        const MediaTypeEntry* current =
            pin.currentFormat ? &*pin.currentFormat
                              : (pin.mediaTypes.empty() ? nullptr : &pin.mediaTypes.front());
        if (current == nullptr) {
            return E_FAIL;
        }
        *type = NewMediaType(*current);
        return *type != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT DevicePin::GetNumberOfCapabilities(int* count, int* size) {
    if (count == nullptr || size == nullptr) {
        return E_POINTER;
    }
    return WithPin([&](PinEntry& pin) {
        *count = static_cast<int>(pin.mediaTypes.size());
        *size = CapsSize(pin);
        return S_OK;
    });
}

HRESULT DevicePin::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) {
    if (type == nullptr || caps == nullptr) {
        return E_POINTER;
    }
    *type = nullptr;
    return WithPin([&](PinEntry& pin) {
        if (index < 0 || static_cast<std::size_t>(index) >= pin.mediaTypes.size()) {
            return S_FALSE;
        }
        const MediaTypeEntry& entry = pin.mediaTypes[index];
        *type = NewMediaType(entry);
        if (*type == nullptr) {
            return E_OUTOFMEMORY;
        }
        FillCaps(entry, caps);
        return S_OK;
    });
}

HRESULT DevicePin::Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) {
    return E_PROP_ID_UNSUPPORTED;  // the pin category is read only
}

HRESULT DevicePin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID propertyData, DWORD dataLength,
                       DWORD* bytesReturned) {
    if (set != AMPROPSETID_Pin) {
        return E_PROP_SET_UNSUPPORTED;
    }
    if (id != AMPROPERTY_PIN_CATEGORY) {
        return E_PROP_ID_UNSUPPORTED;
    }
    if (propertyData == nullptr) {
        return E_POINTER;
    }
    if (dataLength < sizeof(GUID)) {
        return E_UNEXPECTED;
    }
    return WithPin([&](PinEntry& pin) {
        std::memcpy(propertyData, &pin.category, sizeof(GUID));
        if (bytesReturned != nullptr) {
            *bytesReturned = sizeof(GUID);
        }
        return S_OK;
    });
}

HRESULT DevicePin::QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) {
    if (typeSupport == nullptr) {
        return E_POINTER;
    }
    if (set != AMPROPSETID_Pin) {
        return E_PROP_SET_UNSUPPORTED;
    }
    if (id != AMPROPERTY_PIN_CATEGORY) {
        return E_PROP_ID_UNSUPPORTED;
    }
    *typeSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

HRESULT DeviceFilter::EnumPins(IEnumPins** pins) {
    if (pins == nullptr) {
        return E_POINTER;
    }
    // The pins' references are the filter's, so the snapshot holds the filter alive.
    std::vector<ComPtr<IPin>> snapshot;
    for (const auto& pin : m_pins) {
        snapshot.emplace_back(pin.get());
    }
    return com::ReferenceEnumerator<IEnumPins, IPin>::Create(std::move(snapshot), pins);
}

HRESULT DeviceFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (id == nullptr || pin == nullptr) {
        return E_POINTER;
    }
    *pin = nullptr;
    for (const auto& candidate : m_pins) {
        LPWSTR candidateId = nullptr;
        if (SUCCEEDED(candidate->QueryId(&candidateId))) {
            const bool same = std::u16string_view(candidateId) == std::u16string_view(id);
            CoTaskMemFree(candidateId);
            if (same) {
                *pin = candidate.get();
                (*pin)->AddRef();
                return S_OK;
            }
        }
    }
    return VFW_E_NOT_FOUND;
}

}  // namespace haldor::devices
