// CEnumWASAPI::Enumerate: the machine's audio endpoints with what the rest of the program
// matches devices by (legacy wave numbers, default roles, the adapter's instance id, the mix
// format).
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/wave_devices.h"
#include "records/audio_endpoint_records.h"
#include "records/mix_format.h"

namespace {

// Wave device numbers beyond this are not believed; an instance id longer than this is no id.
constexpr UINT kMaxWaveDevices = 4096;
constexpr ULONG kMaxInstanceIdBytes = 64 * 1024;

CString Upper(CString text) {
    text.MakeUpper();
    return text;
}

// Takes a task-memory text, freeing it.
CString TakeTaskText(WCHAR* text) {
    CString taken = text != nullptr ? CString(text) : CString();
    CoTaskMemFree(text);
    return taken;
}

// The upper-cased function instance id of each wave device, to its number. A device that
// refuses either message has none; a later number with the same id replaces an earlier one.
template <class SendMessage>
std::map<CString, UINT> ReadWaveNumbers(UINT count, SendMessage send) {
    std::map<CString, UINT> numbers;
    for (UINT number = 0; number < std::min(count, kMaxWaveDevices); ++number) {
        ULONG bytes = 0;
        if (send(number, DRV_QUERYFUNCTIONINSTANCEIDSIZE, reinterpret_cast<DWORD_PTR>(&bytes), 0) !=
                MMSYSERR_NOERROR ||
            bytes == 0 || bytes > kMaxInstanceIdBytes) {
            continue;
        }
        // One unit more than asked for, so the text ends whatever the driver wrote.
        std::vector<WCHAR> id(bytes / sizeof(WCHAR) + 1, u'\0');
        if (send(number, DRV_QUERYFUNCTIONINSTANCEID, reinterpret_cast<DWORD_PTR>(id.data()),
                 bytes) != MMSYSERR_NOERROR) {
            continue;
        }
        numbers[Upper(CString(id.data()))] = number;
    }
    return numbers;
}

// The default endpoint ids of one flow, upper-cased, by role; empty for a role without one.
using RoleDefaults = std::array<CString, 3>;

RoleDefaults ReadDefaults(IMMDeviceEnumerator& enumerator, EDataFlow flow) {
    RoleDefaults defaults;
    for (ERole role : {eConsole, eMultimedia, eCommunications}) {
        ComPtr<IMMDevice> device;
        WCHAR* id = nullptr;
        if (SUCCEEDED(enumerator.GetDefaultAudioEndpoint(flow, role, device.GetAddressOf())) &&
            device && SUCCEEDED(device->GetId(&id))) {
            defaults[role] = Upper(TakeTaskText(id));
        }
    }
    return defaults;
}

// A text property; false (text unchanged) when the store does not hold it as text.
bool ReadTextValue(IPropertyStore& store, REFPROPERTYKEY key, CString& text) {
    PROPVARIANT value;
    PropVariantInit(&value);
    const bool read =
        SUCCEEDED(store.GetValue(key, &value)) && value.vt == VT_LPWSTR && value.pwszVal != nullptr;
    if (read) {
        text = value.pwszVal;
    }
    PropVariantClear(&value);
    return read;
}

bool ReadNumberValue(IPropertyStore& store, REFPROPERTYKEY key, ULONG& number) {
    PROPVARIANT value;
    PropVariantInit(&value);
    const bool read = SUCCEEDED(store.GetValue(key, &value)) && value.vt == VT_UI4;
    if (read) {
        number = value.ulVal;
    }
    PropVariantClear(&value);
    return read;
}

// The instance id of the device the endpoint's first connector leads to (for a USB microphone,
// the USB interface it sits on); empty when any step fails.
CString ReadConnectedInstanceId(IMMDeviceEnumerator& enumerator, IMMDevice& endpoint) {
    ComPtr<IDeviceTopology> topology;
    ComPtr<IConnector> connector;
    WCHAR* connectedId = nullptr;
    if (FAILED(endpoint.Activate(uuidof<IDeviceTopology>(), CLSCTX_ALL, nullptr,
                                 reinterpret_cast<void**>(topology.GetAddressOf()))) ||
        !topology || FAILED(topology->GetConnector(0, connector.GetAddressOf())) || !connector ||
        FAILED(connector->GetDeviceIdConnectedTo(&connectedId))) {
        return CString();
    }
    const CString deviceId = TakeTaskText(connectedId);
    ComPtr<IMMDevice> device;
    ComPtr<IPropertyStore> store;
    CString instanceId;
    if (SUCCEEDED(enumerator.GetDevice(deviceId, device.GetAddressOf())) && device &&
        SUCCEEDED(device->OpenPropertyStore(STGM_READ, store.GetAddressOf())) && store) {
        ReadTextValue(*store, PKEY_Device_InstanceId, instanceId);
    }
    return instanceId;
}

void ReadProperties(IMMDeviceEnumerator& enumerator, IMMDevice& endpoint, CEnumWASAPI_dev& record) {
    ComPtr<IPropertyStore> store;
    if (FAILED(endpoint.OpenPropertyStore(STGM_READ, store.GetAddressOf())) || !store) {
        return;
    }
    ReadTextValue(*store, PKEY_Device_FriendlyName, record.name);
    ReadTextValue(*store, PKEY_DeviceInterface_FriendlyName, record.adapter);
    ReadTextValue(*store, PKEY_Device_DeviceDesc, record.adapterdev);
    if (ReadTextValue(*store, PKEY_AudioEndpoint_GUID, record.DSoundGuid)) {
        record.DSoundGuid.MakeUpper();
    }
    if (ULONG formFactor = 0; ReadNumberValue(*store, PKEY_AudioEndpoint_FormFactor, formFactor)) {
        record.FormFactor = static_cast<INT>(formFactor);
    }
    ReadTextValue(*store, PKEY_AudioEndpoint_JackSubType, record.JackSubType);
    record.InstanceId = ReadConnectedInstanceId(enumerator, endpoint);
}

void ReadMixFormat(IMMDevice& endpoint, CEnumWASAPI_dev& record) {
    ComPtr<IAudioClient> client;
    WAVEFORMATEX* mixFormat = nullptr;
    if (FAILED(endpoint.Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                 reinterpret_cast<void**>(client.GetAddressOf()))) ||
        !client || FAILED(client->GetMixFormat(&mixFormat))) {
        return;
    }
    WAVEFORMATEXTENSIBLE normalized{};
    if (SUCCEEDED(NormalizeMixFormat(&normalized, mixFormat))) {
        record.SamplesPerSec = normalized.Format.nSamplesPerSec;
        record.ChannelMask = normalized.dwChannelMask;
        record.BitsPerSample = normalized.Format.wBitsPerSample;
        record.SubFormat = normalized.SubFormat;
    }
    CoTaskMemFree(mixFormat);
}

// What every endpoint is compared with.
struct EndpointFacts {
    std::map<CString, UINT> waveIn;
    std::map<CString, UINT> waveOut;
    RoleDefaults renderDefaults;
    RoleDefaults captureDefaults;
};

CString FlowText(EDataFlow flow) {
    if (flow == eRender) {
        return CString(u"Render");
    }
    if (flow == eCapture) {
        return CString(u"Capture");
    }
    CString text;
    text.Format(u"%d", static_cast<int>(flow));
    return text;
}

bool ReadFlow(IMMDevice& endpoint, EDataFlow& flow) {
    ComPtr<IMMEndpoint> flowOf;
    return SUCCEEDED(endpoint.QueryInterface(uuidof<IMMEndpoint>(),
                                             reinterpret_cast<void**>(flowOf.GetAddressOf()))) &&
           flowOf && SUCCEEDED(flowOf->GetDataFlow(&flow));
}

// The wave number and the default roles of a render or capture endpoint; ids compare without
// regard to case.
void MatchFlowFacts(const EndpointFacts& facts, bool capture, CEnumWASAPI_dev& record) {
    const CString upperId = Upper(record.id);
    const std::map<CString, UINT>& waveNumbers = capture ? facts.waveIn : facts.waveOut;
    if (!record.id.IsEmpty()) {
        if (auto found = waveNumbers.find(upperId); found != waveNumbers.end()) {
            record.WaveId.Format(u"%u", found->second);
        }
    }
    const RoleDefaults& defaults = capture ? facts.captureDefaults : facts.renderDefaults;
    INT* const flags[] = {&record.DefaultConsole, &record.DefaultMultimedia,
                          &record.DefaultCommunication};
    for (std::size_t role = 0; role < defaults.size(); ++role) {
        if (!defaults[role].IsEmpty() && defaults[role] == upperId) {
            *flags[role] = 1;
        }
    }
}

CEnumWASAPI_dev ReadEndpoint(IMMDeviceEnumerator& enumerator, IMMDevice& endpoint,
                             const EndpointFacts& facts) {
    CEnumWASAPI_dev record;
    WCHAR* id = nullptr;
    if (SUCCEEDED(endpoint.GetId(&id))) {
        record.id = TakeTaskText(id);
    }
    if (DWORD state = 0; SUCCEEDED(endpoint.GetState(&state))) {
        record.State = FormatEndpointState(state);
    }
    if (EDataFlow flow = eRender; ReadFlow(endpoint, flow)) {
        record.DataFlow = FlowText(flow);
        if (flow == eRender || flow == eCapture) {
            MatchFlowFacts(facts, flow == eCapture, record);
        }
    }
    ReadProperties(enumerator, endpoint, record);
    ReadMixFormat(endpoint, record);
    record.CleanNames();
    return record;
}

}  // namespace

HRESULT CEnumWASAPI::Enumerate() {
    devices.clear();
    EndpointFacts facts;
    facts.waveIn = ReadWaveNumbers(
        waveInGetNumDevs(), [](UINT number, UINT message, DWORD_PTR dw1, DWORD_PTR dw2) {
            return waveInMessage(reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(number)), message,
                                 dw1, dw2);
        });
    facts.waveOut = ReadWaveNumbers(
        waveOutGetNumDevs(), [](UINT number, UINT message, DWORD_PTR dw1, DWORD_PTR dw2) {
            return waveOutMessage(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(number)),
                                  message, dw1, dw2);
        });
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                  uuidof<IMMDeviceEnumerator>(),
                                  reinterpret_cast<void**>(enumerator.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    facts.renderDefaults = ReadDefaults(*enumerator, eRender);
    facts.captureDefaults = ReadDefaults(*enumerator, eCapture);
    ComPtr<IMMDeviceCollection> endpoints;
    hr = enumerator->EnumAudioEndpoints(eAll, DEVICEMASK_ALL, endpoints.GetAddressOf());
    UINT count = 0;
    if (SUCCEEDED(hr)) {
        hr = endpoints ? endpoints->GetCount(&count) : E_POINTER;
    }
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT index = 0; index < std::min(count, kMaxEndpoints); ++index) {
        ComPtr<IMMDevice> endpoint;
        if (SUCCEEDED(endpoints->Item(index, endpoint.GetAddressOf())) && endpoint) {
            devices.push_back(ReadEndpoint(*enumerator, *endpoint, facts));
        }
    }
    return S_OK;
}
