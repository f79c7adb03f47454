#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/wave_devices.h"
#include "platform/dshow/device_test_support.h"

namespace haldor::devices::testing {
namespace {

constexpr char16_t kSpeakers[] = u"{0.0.0.00000000}.{speakers}";
constexpr char16_t kHeadphones[] = u"{0.0.0.00000000}.{headphones}";
constexpr char16_t kMicrophone[] = u"{0.0.1.00000000}.{microphone}";
constexpr char16_t kLineIn[] = u"{0.0.1.00000000}.{line-in}";

EndpointEntry Endpoint(const char16_t* id, EndpointFlow flow, DWORD state,
                       std::array<bool, 3> defaults) {
    EndpointEntry endpoint;
    endpoint.id = id;
    endpoint.flow = flow;
    endpoint.state = state;
    endpoint.defaultFor = defaults;
    endpoint.friendlyName = std::u16string(u"Name of ") + id;
    MixFormatEntry format;
    format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    endpoint.mixFormat = format;
    return endpoint;
}

class CoreAudioTest : public DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        RegisterCoreAudioClasses();
        EndpointEntry microphone =
            Endpoint(kMicrophone, EndpointFlow::Capture, kEndpointActive, {true, true, false});
        microphone.interfaceFriendlyName = u"USB Camera";
        microphone.deviceDescription = u"Microphone";
        microphone.directSoundGuid = u"{8D2C7F4B-1E5A-4B86-9C3D-2A7E6F0B5C21}";
        microphone.formFactor = 4;
        microphone.topologyDeviceId = u"{2}.\\\\?\\usb#vid_1d6b&pid_0102&mi_02#demo";
        microphone.topologyInstanceId = u"USB\\VID_1D6B&PID_0102&MI_02\\7&1A2B&0&0002";
        microphone.waveNumber = 1;
        CatalogueBuilder()
            .Endpoint(
                Endpoint(kSpeakers, EndpointFlow::Render, kEndpointActive, {true, true, false}))
            .Endpoint(Endpoint(kHeadphones, EndpointFlow::Render, kEndpointUnplugged,
                               {false, false, true}))
            .Endpoint(microphone)
            .Endpoint(
                Endpoint(kLineIn, EndpointFlow::Capture, kEndpointActive, {false, false, true}))
            .Install();
        ASSERT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                   uuidof<IMMDeviceEnumerator>(),
                                   reinterpret_cast<void**>(m_enumerator.GetAddressOf())),
                  S_OK);
    }
    void TearDown() override {
        m_enumerator = nullptr;
        DeviceCatalogueTest::TearDown();
    }

    ComPtr<IMMDevice> Device(const char16_t* id) {
        ComPtr<IMMDevice> device;
        EXPECT_EQ(m_enumerator->GetDevice(id, device.GetAddressOf()), S_OK);
        return device;
    }

    ComPtr<IMMDeviceEnumerator> m_enumerator;
};

std::u16string IdOf(IMMDevice* device) {
    LPWSTR id = nullptr;
    EXPECT_EQ(device->GetId(&id), S_OK);
    std::u16string text = id != nullptr ? id : u"";
    CoTaskMemFree(id);
    return text;
}

std::u16string TextProperty(IPropertyStore* store, const PROPERTYKEY& key) {
    PROPVARIANT value;
    PropVariantInit(&value);
    EXPECT_EQ(store->GetValue(key, &value), S_OK);
    std::u16string text = value.vt == VT_LPWSTR ? value.pwszVal : u"";
    PropVariantClear(&value);
    return text;
}

TEST_F(CoreAudioTest, DefaultsPerRoleAndFlow) {
    struct Case {
        EDataFlow flow;
        ERole role;
        const char16_t* expected;  // null: no default
    };
    const Case cases[] = {
        {eRender, eConsole, kSpeakers},       {eRender, eMultimedia, kSpeakers},
        {eRender, eCommunications, nullptr},  // its default is unplugged
        {eCapture, eConsole, kMicrophone},    {eCapture, eMultimedia, kMicrophone},
        {eCapture, eCommunications, kLineIn},
    };
    for (const Case& c : cases) {
        ComPtr<IMMDevice> device;
        const HRESULT hr =
            m_enumerator->GetDefaultAudioEndpoint(c.flow, c.role, device.GetAddressOf());
        if (c.expected == nullptr) {
            EXPECT_EQ(hr, E_NOTFOUND) << c.flow << "," << c.role;
            EXPECT_FALSE(device);
        } else {
            ASSERT_EQ(hr, S_OK) << c.flow << "," << c.role;
            EXPECT_EQ(IdOf(device.Get()), c.expected);
        }
    }
    ComPtr<IMMDevice> device;
    EXPECT_EQ(m_enumerator->GetDefaultAudioEndpoint(eAll, eConsole, device.GetAddressOf()),
              E_INVALIDARG);
}

TEST_F(CoreAudioTest, EnumerationFiltersByFlowAndStateMask) {
    struct Case {
        EDataFlow flow;
        DWORD mask;
        std::vector<std::u16string> ids;
    };
    const Case cases[] = {
        {eAll, DEVICEMASK_ALL, {kSpeakers, kHeadphones, kMicrophone, kLineIn}},
        {eRender, DEVICE_STATE_ACTIVE, {kSpeakers}},
        {eRender, DEVICE_STATE_UNPLUGGED, {kHeadphones}},
        {eCapture, DEVICE_STATE_ACTIVE | DEVICE_STATE_DISABLED, {kMicrophone, kLineIn}},
        {eCapture, DEVICE_STATE_NOTPRESENT, {}},
    };
    for (const Case& c : cases) {
        ComPtr<IMMDeviceCollection> devices;
        ASSERT_EQ(m_enumerator->EnumAudioEndpoints(c.flow, c.mask, devices.GetAddressOf()), S_OK);
        UINT count = 0;
        ASSERT_EQ(devices->GetCount(&count), S_OK);
        std::vector<std::u16string> ids;
        for (UINT i = 0; i < count; ++i) {
            ComPtr<IMMDevice> device;
            ASSERT_EQ(devices->Item(i, device.GetAddressOf()), S_OK);
            ids.push_back(IdOf(device.Get()));
        }
        EXPECT_EQ(ids, c.ids) << c.flow << "," << c.mask;
        ComPtr<IMMDevice> beyond;
        EXPECT_EQ(devices->Item(count, beyond.GetAddressOf()), E_INVALIDARG);
    }
    ComPtr<IMMDeviceCollection> devices;
    EXPECT_EQ(m_enumerator->EnumAudioEndpoints(eAll, 0x10, devices.GetAddressOf()), E_INVALIDARG);
}

TEST_F(CoreAudioTest, EndpointsAnswerFlowStateAndProperties) {
    ComPtr<IMMDevice> microphone = Device(kMicrophone);
    ComPtr<IMMEndpoint> endpoint;
    ASSERT_EQ(microphone->QueryInterface(uuidof<IMMEndpoint>(),
                                         reinterpret_cast<void**>(endpoint.GetAddressOf())),
              S_OK);
    EDataFlow flow = eAll;
    ASSERT_EQ(endpoint->GetDataFlow(&flow), S_OK);
    EXPECT_EQ(flow, eCapture);
    DWORD state = 0;
    ASSERT_EQ(Device(kHeadphones)->GetState(&state), S_OK);
    EXPECT_EQ(state, DEVICE_STATE_UNPLUGGED);

    ComPtr<IPropertyStore> store;
    EXPECT_EQ(microphone->OpenPropertyStore(STGM_READWRITE, store.GetAddressOf()), E_ACCESSDENIED);
    ASSERT_EQ(microphone->OpenPropertyStore(STGM_READ, store.GetAddressOf()), S_OK);
    EXPECT_EQ(TextProperty(store.Get(), PKEY_Device_FriendlyName),
              u"Name of {0.0.1.00000000}.{microphone}");
    EXPECT_EQ(TextProperty(store.Get(), PKEY_DeviceInterface_FriendlyName), u"USB Camera");
    EXPECT_EQ(TextProperty(store.Get(), PKEY_Device_DeviceDesc), u"Microphone");
    EXPECT_EQ(TextProperty(store.Get(), PKEY_AudioEndpoint_GUID),
              u"{8D2C7F4B-1E5A-4B86-9C3D-2A7E6F0B5C21}");
    PROPVARIANT value;
    PropVariantInit(&value);
    ASSERT_EQ(store->GetValue(PKEY_AudioEndpoint_FormFactor, &value), S_OK);
    EXPECT_EQ(value.vt, VT_UI4);
    EXPECT_EQ(value.ulVal, 4u);
    // A key the endpoint lacks reads as empty.
    ASSERT_EQ(store->GetValue(PKEY_AudioEndpoint_JackSubType, &value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    EXPECT_EQ(store->SetValue(PKEY_Device_FriendlyName, value), STG_E_ACCESSDENIED);
}

TEST_F(CoreAudioTest, TopologyLeadsToTheAdapterInstanceId) {
    ComPtr<IDeviceTopology> topology;
    ASSERT_EQ(Device(kMicrophone)
                  ->Activate(uuidof<IDeviceTopology>(), CLSCTX_ALL, nullptr,
                             reinterpret_cast<void**>(topology.GetAddressOf())),
              S_OK);
    ComPtr<IConnector> connector;
    ASSERT_EQ(topology->GetConnector(0, connector.GetAddressOf()), S_OK);
    LPWSTR connectedTo = nullptr;
    ASSERT_EQ(connector->GetDeviceIdConnectedTo(&connectedTo), S_OK);
    ComPtr<IMMDevice> adapter;
    ASSERT_EQ(m_enumerator->GetDevice(connectedTo, adapter.GetAddressOf()), S_OK);
    CoTaskMemFree(connectedTo);
    ComPtr<IPropertyStore> store;
    ASSERT_EQ(adapter->OpenPropertyStore(STGM_READ, store.GetAddressOf()), S_OK);
    EXPECT_EQ(TextProperty(store.Get(), PKEY_Device_InstanceId),
              u"USB\\VID_1D6B&PID_0102&MI_02\\7&1A2B&0&0002");

    // The speakers have no topology link; unknown ids are not found.
    ASSERT_EQ(
        Device(kSpeakers)->Activate(uuidof<IDeviceTopology>(), CLSCTX_ALL, nullptr,
                                    reinterpret_cast<void**>(topology.ReleaseAndGetAddressOf())),
        S_OK);
    ASSERT_EQ(topology->GetConnector(0, connector.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(connector->GetDeviceIdConnectedTo(&connectedTo), E_NOTFOUND);
    EXPECT_EQ(
        m_enumerator->GetDevice(u"{0.0.0.00000000}.{nothing}", adapter.ReleaseAndGetAddressOf()),
        E_NOTFOUND);
}

TEST_F(CoreAudioTest, MixFormatAndVolumesComeFromTheEndpoint) {
    ComPtr<IAudioClient> client;
    ASSERT_EQ(Device(kSpeakers)->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                          reinterpret_cast<void**>(client.GetAddressOf())),
              S_OK);
    WAVEFORMATEX* format = nullptr;
    ASSERT_EQ(client->GetMixFormat(&format), S_OK);
    EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(format->cbSize, 22);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->nBlockAlign, 8);
    EXPECT_EQ(format->nAvgBytesPerSec, 8u * 48000);
    const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
    EXPECT_EQ(extensible->SubFormat, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
    EXPECT_EQ(extensible->dwChannelMask, 3u);
    CoTaskMemFree(format);

    ComPtr<IAudioStreamVolume> stream;
    ASSERT_EQ(client->GetService(uuidof<IAudioStreamVolume>(),
                                 reinterpret_cast<void**>(stream.GetAddressOf())),
              S_OK);
    const float levels[2] = {0.5f, 0.25f};
    EXPECT_EQ(stream->SetAllVolumes(2, levels), S_OK);
    EXPECT_EQ(stream->SetAllVolumes(1, levels), E_INVALIDARG);
    EXPECT_EQ(stream->SetChannelVolume(0, 1.5f), E_INVALIDARG);
    float read[2] = {};
    ASSERT_EQ(stream->GetAllVolumes(2, read), S_OK);
    EXPECT_EQ(read[1], 0.25f);
    ComPtr<ISimpleAudioVolume> simple;
    ASSERT_EQ(client->GetService(uuidof<ISimpleAudioVolume>(),
                                 reinterpret_cast<void**>(simple.GetAddressOf())),
              S_OK);
    EXPECT_EQ(simple->SetMute(TRUE, nullptr), S_OK);
    BOOL mute = FALSE;
    ASSERT_EQ(simple->GetMute(&mute), S_OK);
    EXPECT_TRUE(mute);

    // An endpoint that is not active cannot be activated.
    EXPECT_EQ(Device(kHeadphones)
                  ->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                             reinterpret_cast<void**>(client.ReleaseAndGetAddressOf())),
              AUDCLNT_E_DEVICE_INVALIDATED);
}

class RecordingClient : public ComObject<IMMNotificationClient> {
public:
    HRESULT OnDeviceStateChanged(LPCWSTR id, DWORD state) override {
        calls.push_back(u"state " + std::u16string(id) + u" " + std::u16string(1, u'0' + state));
        return S_OK;
    }
    HRESULT OnDeviceAdded(LPCWSTR id) override {
        calls.push_back(u"added " + std::u16string(id));
        return S_OK;
    }
    HRESULT OnDeviceRemoved(LPCWSTR id) override {
        calls.push_back(u"removed " + std::u16string(id));
        return S_OK;
    }
    HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override {
        calls.push_back(u"default " + std::u16string(1, u'0' + flow) +
                        std::u16string(1, u'0' + role) + u" " + std::u16string(id));
        return S_OK;
    }
    HRESULT OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

    std::vector<std::u16string> calls;
};

TEST_F(CoreAudioTest, NotificationClientsHearEndpointChangesUntilUnregistered) {
    ComPtr<RecordingClient> client(new RecordingClient);
    ASSERT_EQ(m_enumerator->RegisterEndpointNotificationCallback(client.Get()), S_OK);
    ASSERT_EQ(SetDefaultEndpoint(kLineIn, eConsole), S_OK);
    ASSERT_EQ(SetEndpointState(kMicrophone, kEndpointDisabled), S_OK);
    ASSERT_EQ(AddEndpoint(Endpoint(u"new", EndpointFlow::Render, kEndpointActive, {})), S_OK);
    ASSERT_EQ(RemoveEndpoint(kHeadphones), S_OK);
    ASSERT_EQ(m_enumerator->UnregisterEndpointNotificationCallback(client.Get()), S_OK);
    ASSERT_EQ(RemoveEndpoint(u"new"), S_OK);
    EXPECT_EQ(m_enumerator->UnregisterEndpointNotificationCallback(client.Get()), E_NOTFOUND);

    const std::vector<std::u16string> expected = {
        std::u16string(u"default 10 ") + kLineIn, std::u16string(u"state ") + kMicrophone + u" 2",
        u"added new", std::u16string(u"removed ") + kHeadphones};
    EXPECT_EQ(client->calls, expected);
}

TEST_F(CoreAudioTest, WaveNumbersGiveTheEndpointId) {
    EXPECT_EQ(waveInGetNumDevs(), 2u);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    auto* device = reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(1));
    ULONG size = 0;
    ASSERT_EQ(waveInMessage(device, DRV_QUERYFUNCTIONINSTANCEIDSIZE,
                            reinterpret_cast<DWORD_PTR>(&size), 0),
              MMSYSERR_NOERROR);
    EXPECT_EQ(size, (std::char_traits<char16_t>::length(kMicrophone) + 1) * sizeof(WCHAR));
    std::vector<WCHAR> id(size / sizeof(WCHAR));
    EXPECT_EQ(waveInMessage(device, DRV_QUERYFUNCTIONINSTANCEID,
                            reinterpret_cast<DWORD_PTR>(id.data()), size - 2),
              MMSYSERR_INVALPARAM);
    ASSERT_EQ(waveInMessage(device, DRV_QUERYFUNCTIONINSTANCEID,
                            reinterpret_cast<DWORD_PTR>(id.data()), size),
              MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(id.data()), kMicrophone);
    EXPECT_EQ(waveInMessage(nullptr, DRV_QUERYFUNCTIONINSTANCEIDSIZE,
                            reinterpret_cast<DWORD_PTR>(&size), 0),
              MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveInMessage(device, 0x1234, 0, 0), MMSYSERR_NOTSUPPORTED);
}

}  // namespace
}  // namespace haldor::devices::testing
