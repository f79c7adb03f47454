#include <gtest/gtest.h>

#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_test_support.h"
#include "records/audio_endpoint_records.h"

namespace {

using haldor::devices::EndpointEntry;
using haldor::devices::EndpointFlow;
using haldor::devices::kEndpointActive;
using haldor::devices::kEndpointDisabled;
using haldor::devices::kEndpointNotPresent;
using haldor::devices::kEndpointUnplugged;
using haldor::devices::MixFormatEntry;
using haldor::devices::testing::CatalogueBuilder;

constexpr char16_t kSpeakers[] = u"{0.0.0.00000000}.{speakers}";
constexpr char16_t kHeadphones[] = u"{0.0.0.00000000}.{headphones}";
constexpr char16_t kMicrophone[] = u"{0.0.1.00000000}.{microphone}";
constexpr char16_t kLineIn[] = u"{0.0.1.00000000}.{line-in}";
constexpr char16_t kSpdif[] = u"{0.0.1.00000000}.{spdif}";

EndpointEntry Endpoint(const char16_t* id, EndpointFlow flow, DWORD state,
                       std::array<bool, 3> defaults) {
    EndpointEntry endpoint;
    endpoint.id = id;
    endpoint.flow = flow;
    endpoint.state = state;
    endpoint.defaultFor = defaults;
    MixFormatEntry format;
    format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    endpoint.mixFormat = format;
    return endpoint;
}

class AudioEndpointEnumerationTest : public haldor::devices::testing::DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        RegisterCoreAudioClasses();
    }
    void TearDown() override {
        com_testing::ResetComClassTable();
        DeviceCatalogueTest::TearDown();
    }
};

TEST_F(AudioEndpointEnumerationTest, EveryEndpointIsListedWithWhatDevicesAreMatchedBy) {
    EndpointEntry speakers =
        Endpoint(kSpeakers, EndpointFlow::Render, kEndpointActive, {true, true, false});
    speakers.friendlyName = u"Speakers (USB\tAudio)";  // a control character shows as a blank
    speakers.interfaceFriendlyName = u"USB Audio\r\n";
    speakers.deviceDescription = u"Speakers";
    speakers.directSoundGuid = u"{8d2c7f4b-1e5a-4b86-9c3d-2a7e6f0b5c21}";
    speakers.formFactor = 1;
    speakers.jackSubType = u"{DFF21CE1-F70F-11D0-B917-00A0C9223196}";
    speakers.waveNumber = 0;
    EndpointEntry headphones = Endpoint(kHeadphones, EndpointFlow::Render, kEndpointUnplugged, {});
    headphones.waveNumber = 1;
    EndpointEntry microphone =
        Endpoint(kMicrophone, EndpointFlow::Capture, kEndpointActive, {true, false, false});
    microphone.friendlyName = u"Microphone";
    microphone.topologyDeviceId = u"{2}.\\\\?\\usb#vid_1d6b&pid_0102&mi_02#demo";
    microphone.topologyInstanceId = u"USB\\VID_1D6B&PID_0102&MI_02\\7&1A2B&0&0002";
    microphone.waveNumber = 1;
    MixFormatEntry packed;  // 24-bit packed PCM: no format the host can keep
    packed.tag = WAVE_FORMAT_PCM;
    packed.bitsPerSample = 24;
    EndpointEntry lineIn =
        Endpoint(kLineIn, EndpointFlow::Capture, 0x10000001, {false, true, true});
    lineIn.mixFormat = packed;
    EndpointEntry spdif =
        Endpoint(kSpdif, EndpointFlow::Capture, kEndpointDisabled | kEndpointNotPresent, {});
    spdif.mixFormat.reset();
    CatalogueBuilder()
        .Endpoint(speakers)
        .Endpoint(headphones)
        .Endpoint(microphone)
        .Endpoint(lineIn)
        .Endpoint(spdif)
        .Install();

    CEnumWASAPI list;
    ASSERT_EQ(list.Enumerate(), S_OK);
    ASSERT_EQ(list.devices.size(), 5u);

    struct Expected {
        const char16_t* id;
        const char16_t* flow;
        const char16_t* state;
        const char16_t* waveId;
        std::array<INT, 3> defaults;
        DWORD samplesPerSec;
        DWORD channelMask;
        DWORD bits;
    };
    const Expected expected[] = {
        {kSpeakers, u"Render", u"Active", u"0", {1, 1, 0}, 48000, 0x3, 32},
        // An unplugged endpoint has no audio client to ask.
        {kHeadphones, u"Render", u"Unplugged", u"1", {0, 0, 0}, 0, 0, 0},
        // Wave numbers are per flow: waveIn 1 is the microphone, waveOut 1 the headphones.
        {kMicrophone, u"Capture", u"Active", u"1", {1, 0, 0}, 48000, 0x3, 32},
        {kLineIn, u"Capture", u"Active | 10000000", u"", {0, 1, 1}, 0, 0, 0},
        {kSpdif, u"Capture", u"Disabled | Not present", u"", {0, 0, 0}, 0, 0, 0},
    };
    for (std::size_t i = 0; i < list.devices.size(); ++i) {
        const CEnumWASAPI_dev& record = list.devices[i];
        const Expected& e = expected[i];
        EXPECT_EQ(record.id, e.id) << i;
        EXPECT_EQ(record.DataFlow, e.flow) << i;
        EXPECT_EQ(record.State, e.state) << i;
        EXPECT_EQ(record.WaveId, e.waveId) << i;
        EXPECT_EQ(record.DefaultConsole, e.defaults[0]) << i;
        EXPECT_EQ(record.DefaultMultimedia, e.defaults[1]) << i;
        EXPECT_EQ(record.DefaultCommunication, e.defaults[2]) << i;
        EXPECT_EQ(record.SamplesPerSec, e.samplesPerSec) << i;
        EXPECT_EQ(record.ChannelMask, e.channelMask) << i;
        EXPECT_EQ(record.BitsPerSample, e.bits) << i;
        EXPECT_EQ(record.SubFormat,
                  e.samplesPerSec != 0 ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : GUID_NULL)
            << i;
    }

    const CEnumWASAPI_dev& first = list.devices[0];
    EXPECT_EQ(first.name, u"Speakers (USB Audio)");
    EXPECT_EQ(first.adapter, u"USB Audio  ");
    EXPECT_EQ(first.adapterdev, u"Speakers");
    EXPECT_EQ(first.DSoundGuid, u"{8D2C7F4B-1E5A-4B86-9C3D-2A7E6F0B5C21}");
    EXPECT_EQ(first.FormFactor, 1);
    EXPECT_EQ(first.JackSubType, u"{DFF21CE1-F70F-11D0-B917-00A0C9223196}");
    EXPECT_TRUE(first.InstanceId.IsEmpty()) << "no connector leads anywhere";
    const CEnumWASAPI_dev& mic = list.devices[2];
    EXPECT_EQ(mic.InstanceId, u"USB\\VID_1D6B&PID_0102&MI_02\\7&1A2B&0&0002");
    EXPECT_EQ(mic.FormFactor, 10) << "an unknown form factor";
    EXPECT_TRUE(mic.adapter.IsEmpty());
}

TEST_F(AudioEndpointEnumerationTest, AnEnumerationReplacesTheListAndAnEmptyMachineGivesNone) {
    CEnumWASAPI list;
    list.devices.resize(3);
    EXPECT_EQ(list.Enumerate(), S_OK);
    EXPECT_TRUE(list.devices.empty());
}

TEST_F(AudioEndpointEnumerationTest, AWaveNumberBeyondAnyDeviceCountIsNotSearchedFor) {
    // A catalogue can claim any number; the count it implies is not walked to the end.
    EndpointEntry microphone =
        Endpoint(kMicrophone, EndpointFlow::Capture, kEndpointActive, {true, true, true});
    microphone.waveNumber = 0xFFFFFFF0u;
    CatalogueBuilder().Endpoint(microphone).Install();
    CEnumWASAPI list;
    ASSERT_EQ(list.Enumerate(), S_OK);
    ASSERT_EQ(list.devices.size(), 1u);
    EXPECT_TRUE(list.devices[0].WaveId.IsEmpty());
}

// Wave numbers are believed up to 4095 and instance ids up to 64 KiB (with their end); one past
// either, the endpoint is listed without a wave number.
TEST_F(AudioEndpointEnumerationTest, AWaveNumberAndAnInstanceIdAreMatchedUpToTheirLimits) {
    const std::u16string prefix = u"{0.0.1.00000000}.";
    const struct {
        UINT waveNumber;
        std::size_t idUnits;  // with the end, two bytes each
        const char16_t* waveId;
    } cases[] = {
        {4095, 64, u"4095"},
        {4096, 64, u""},
        {0, 32768, u"0"},
        {0, 32769, u""},
    };
    for (const auto& c : cases) {
        const std::u16string id = prefix + std::u16string(c.idUnits - 1 - prefix.size(), u'm');
        EndpointEntry microphone =
            Endpoint(id.c_str(), EndpointFlow::Capture, kEndpointActive, {true, true, true});
        microphone.waveNumber = c.waveNumber;
        CatalogueBuilder().Endpoint(microphone).Install();
        CEnumWASAPI list;
        ASSERT_EQ(list.Enumerate(), S_OK);
        ASSERT_EQ(list.devices.size(), 1u);
        EXPECT_EQ(list.devices[0].WaveId, c.waveId) << c.waveNumber << ", " << c.idUnits;
    }
}

// A device enumerator over endpoints that know nothing, as many as a broken audio stack claims.
class ClaimingEnumerator : public ComObject<IMMDeviceEnumerator> {
public:
    explicit ClaimingEnumerator(IUnknown* outer = nullptr) : ComObject(outer) {}

    HRESULT EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection** devices) override {
        *devices = nullptr;
        if (FAILED(enumerationResult)) {
            return enumerationResult;
        }
        *devices = new Collection;
        (*devices)->AddRef();
        return S_OK;
    }
    HRESULT GetDefaultAudioEndpoint(EDataFlow, ERole, IMMDevice** device) override {
        *device = nullptr;
        return E_NOTFOUND;
    }
    HRESULT GetDevice(LPCWSTR, IMMDevice** device) override {
        *device = nullptr;
        return E_NOTFOUND;
    }
    HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient*) override {
        return E_NOTIMPL;
    }
    HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient*) override {
        return E_NOTIMPL;
    }

    static inline HRESULT enumerationResult = S_OK;

private:
    class Endpoint : public ComObject<IMMDevice> {
    public:
        HRESULT Activate(REFIID, DWORD, PROPVARIANT*, void** out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        HRESULT OpenPropertyStore(DWORD, IPropertyStore** store) override {
            *store = nullptr;
            return E_FAIL;
        }
        HRESULT GetId(LPWSTR* id) override {
            *id = nullptr;
            return E_FAIL;
        }
        HRESULT GetState(DWORD* state) override {
            *state = DEVICE_STATE_ACTIVE;
            return S_OK;
        }
    };
    class Collection : public ComObject<IMMDeviceCollection> {
    public:
        HRESULT GetCount(UINT* count) override {
            *count = 0xFFFFFFFFu;
            return S_OK;
        }
        HRESULT Item(UINT, IMMDevice** device) override {
            *device = new Endpoint;
            (*device)->AddRef();
            return S_OK;
        }
    };
};

TEST_F(AudioEndpointEnumerationTest, EndpointsThatCannotBeReadAreKeptUpToTheLargestList) {
    ClaimingEnumerator::enumerationResult = S_OK;
    RegisterComClass(CLSID_MMDeviceEnumerator, CreateInstanceOf<ClaimingEnumerator>);
    CEnumWASAPI list;
    ASSERT_EQ(list.Enumerate(), S_OK);
    ASSERT_EQ(list.devices.size(), CEnumWASAPI::kMaxEndpoints);
    const CEnumWASAPI_dev& record = list.devices.back();
    EXPECT_EQ(record.State, u"Active");
    EXPECT_TRUE(record.id.IsEmpty());
    EXPECT_TRUE(record.DataFlow.IsEmpty()) << "an endpoint without IMMEndpoint has no flow";
    EXPECT_TRUE(record.name.IsEmpty());
    EXPECT_EQ(record.FormFactor, 10);
    EXPECT_EQ(record.SamplesPerSec, 0u);
}

TEST_F(AudioEndpointEnumerationTest, EnumeratorFailuresAreReturnedWithAnEmptyList) {
    ClaimingEnumerator::enumerationResult = E_OUTOFMEMORY;
    RegisterComClass(CLSID_MMDeviceEnumerator, CreateInstanceOf<ClaimingEnumerator>);
    CEnumWASAPI list;
    EXPECT_EQ(list.Enumerate(), E_OUTOFMEMORY);
    EXPECT_TRUE(list.devices.empty());

    com_testing::RegisterFailingComClass(CLSID_MMDeviceEnumerator, E_ACCESSDENIED);
    EXPECT_EQ(list.Enumerate(), E_ACCESSDENIED);
    EXPECT_TRUE(list.devices.empty());
}

}  // namespace
