#include "devices/audio_detection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/com/com_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_test_support.h"
#include "platform/dshow/media_type.h"

namespace audio_detection_test {

using haldor::devices::DeviceEntry;
using haldor::devices::EndpointEntry;
using haldor::devices::EndpointFlow;
using haldor::devices::MediaTypeEntry;
using haldor::devices::PinEntry;
using haldor::devices::testing::CatalogueBuilder;

constexpr char16_t kWaveCategory[] = u"@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave:";

std::u16string UsbCamera(const char16_t* ids, const char16_t* instance) {
    return std::u16string(u"@device:pnp:\\\\?\\usb#") + ids + u"#" + instance +
           u"#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
}

// A capture endpoint of a USB device, reached through the DirectSound GUID or the wave number.
EndpointEntry UsbEndpoint(const char16_t* id, const char16_t* instanceId,
                          const char16_t* directSoundGuid, std::optional<UINT> wave = {},
                          std::optional<ULONG> formFactor = {}) {
    EndpointEntry endpoint;
    endpoint.id = id;
    endpoint.flow = EndpointFlow::Capture;
    endpoint.topologyDeviceId = std::u16string(u"{2}.") + id;  // the USB interface it sits on
    endpoint.topologyInstanceId = instanceId;
    endpoint.directSoundGuid = directSoundGuid;
    endpoint.waveNumber = wave;
    endpoint.formFactor = formFactor;
    return endpoint;
}

std::u16string Text(const CString& text) {
    return text.GetString();
}

std::u16string WaveDevice(const char16_t* guid) {
    return std::u16string(kWaveCategory) + guid;
}

class AudioDetectionTest : public haldor::devices::testing::DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        RegisterCoreAudioClasses();
    }
    void TearDown() override {
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
        DeviceCatalogueTest::TearDown();
    }

    static HRESULT Find(const std::u16string& video, CString& audio) {
        return FindUsbAudioEndpoint(CString(video.c_str()), audio);
    }
};

TEST_F(AudioDetectionTest, ACardWhoseAudioFilterSharesTheVideoPathNeedsNoEndpoints) {
    const std::u16string video =
        u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001&subsys_00000000#4&2f&0&0010"
        u"#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\video";
    const std::u16string audio =
        u"@device:pnp:\\\\?\\PCI#VEN_1AF2&DEV_A001&SUBSYS_00000000#4&2F&0&0010"
        u"#{33d9a762-90c8-11d0-bd43-00a0c911ce86}\\audio";
    CatalogueBuilder()
        .Camera(video, u"Card")
        .Microphone(u"@device:cm:other", u"Other")
        .Microphone(audio, u"Card audio")
        .Install();
    com_testing::ResetComClassTable();  // no endpoint enumerator: none may be needed
    RegisterDirectShowClasses();
    CString found;
    EXPECT_EQ(Find(video, found), S_OK);
    EXPECT_EQ(Text(found), audio);
}

TEST_F(AudioDetectionTest, TheAudioInterfaceOfTheSameCompositeDeviceIsFoundOnlyOnItsOwnPort) {
    CatalogueBuilder()
        .Microphone(WaveDevice(u"{11111111-0000-0000-0000-000000000001}"), u"Camera audio")
        .Endpoint(UsbEndpoint(u"{0.0.1}.{cam}", u"USB\\VID_046D&PID_0825&MI_02\\6&1A2B&0&0002",
                              u"{11111111-0000-0000-0000-000000000001}"))
        .Install();
    struct Case {
        const char16_t* ids;
        const char16_t* instance;
        HRESULT result;
    };
    const Case cases[] = {
        {u"vid_046d&pid_0825&mi_00", u"6&1a2b&0&0000", S_OK},
        {u"vid_046d&pid_0825&mi_00", u"6&9f9f&0&0000", E_FAIL},  // the same model on another port
        {u"vid_046d&pid_0826&mi_00", u"6&1a2b&0&0000", E_FAIL},  // another product
        {u"vid_046d&pid_0825", u"6&1a2b&0&0000", E_FAIL},        // no interface number
    };
    for (const Case& c : cases) {
        CString found;
        EXPECT_EQ(Find(UsbCamera(c.ids, c.instance), found), c.result) << "case " << (&c - cases);
        EXPECT_EQ(Text(found),
                  c.result == S_OK ? WaveDevice(u"{11111111-0000-0000-0000-000000000001}") : u"");
    }
}

TEST_F(AudioDetectionTest, DisplayNamesOfAnotherFormAreRefused) {
    CString found;
    EXPECT_EQ(Find(u"@device:sw:{860BB310}\\camera", found), E_FAIL);
    EXPECT_EQ(Find(u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#extra"
                   u"#{65e8773d-8f56-11d0-a3b9-00a0c9223196}",
                   found),
              E_INVALIDARG);
    EXPECT_EQ(Find(u"@device:pnp:\\\\?\\hid#vid_046d&pid_0825&mi_00#6&1"
                   u"#{65e8773d-8f56-11d0-a3b9-00a0c9223196}",
                   found),
              E_FAIL);
    EXPECT_TRUE(found.IsEmpty());
}

TEST_F(AudioDetectionTest, ThePassThroughBoxPrefersItsDigitalEndpoint) {
    const std::u16string box = UsbCamera(u"vid_07ca&pid_0570&mi_00", u"7&5&0&0000");
    for (const bool withDigital : {true, false}) {
        CatalogueBuilder builder;
        builder.Microphone(WaveDevice(u"{a}"), u"Analog")
            .Microphone(WaveDevice(u"{d}"), u"Digital")
            .Endpoint(UsbEndpoint(u"{analog}", u"USB\\VID_07CA&PID_0570&MI_01\\7&5&0&0001", u"{a}",
                                  {}, 4));
        if (withDigital) {
            builder.Endpoint(UsbEndpoint(u"{digital}", u"USB\\VID_07CA&PID_0570&MI_02\\7&5&0&0002",
                                         u"{d}", {}, 7));
        }
        builder.Install();
        CString found;
        EXPECT_EQ(Find(box, found), S_OK);
        EXPECT_EQ(Text(found), WaveDevice(withDigital ? u"{d}" : u"{a}"));
    }
}

TEST_F(AudioDetectionTest, AnEndpointWithoutDirectSoundGuidIsFoundByItsWaveNumber) {
    CatalogueBuilder()
        .Microphone(u"@device:cm:wave-2", u"Two", 2)
        .Microphone(u"@device:cm:wave-3", u"Three", 3)
        .Endpoint(UsbEndpoint(u"{cam}", u"USB\\VID_046D&PID_0825&MI_02\\6&1A2B&0&0002", u"", 3u))
        .Install();
    CString found;
    EXPECT_EQ(Find(UsbCamera(u"vid_046d&pid_0825&mi_00", u"6&1a2b&0&0000"), found), S_OK);
    EXPECT_EQ(Text(found), u"@device:cm:wave-3");
}

TEST_F(AudioDetectionTest, TheCompanionAnswersWhenNoEndpointMatches) {
    DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName = u"@device:sw:{860BB310}\\virtual";
    camera.associatedAudio = u"@device:cm:virtual-audio";
    CatalogueBuilder().Device(camera).Install();
    CString found;
    EXPECT_EQ(DetectAssociatedAudioDevice(CString(u"@device:sw:{860BB310}\\virtual"), found),
              REGDB_E_CLASSNOTREG)
        << "no companion: the failure of making it";
    ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    EXPECT_EQ(DetectAssociatedAudioDevice(CString(u"@device:sw:{860BB310}\\virtual"), found), S_OK);
    EXPECT_EQ(Text(found), u"@device:cm:virtual-audio");
    EXPECT_EQ(DetectAssociatedAudioDevice(CString(u"@device:sw:{860BB310}\\none"), found),
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

TEST_F(AudioDetectionTest, BuiltinSoundIsAnAudioInterleavedOrStreamOutput) {
    struct Case {
        GUID category;
        GUID majortype;
        HRESULT result;
    };
    const Case cases[] = {
        {PIN_CATEGORY_CAPTURE, MEDIATYPE_Interleaved, S_OK},
        {PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, S_OK},
        {GUID_NULL, MEDIATYPE_Stream, S_OK},
        {GUID_NULL, MEDIATYPE_Audio, S_FALSE},  // sound, but not on a capture pin
        {PIN_CATEGORY_CAPTURE, MEDIATYPE_Video, S_FALSE},
    };
    const CString card(u"@device:pnp:\\\\?\\pci#card");
    for (const Case& c : cases) {
        PinEntry sound;
        sound.id = u"1";
        sound.name = u"Sound";
        sound.category = c.category;
        MediaTypeEntry type;
        type.majortype = c.majortype;
        sound.mediaTypes = {type};
        CatalogueBuilder().Camera(card.GetString(), u"Card").Pin(sound).Install();
        EXPECT_EQ(DetectBuiltinAudioDevice(card), c.result);
    }
    EXPECT_EQ(DetectBuiltinAudioDevice(CString(u"@device:pnp:\\\\?\\pci#unknown")), E_FAIL);
}

}  // namespace audio_detection_test
