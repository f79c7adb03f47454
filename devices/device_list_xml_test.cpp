#include "devices/device_list_xml.h"

#include <gtest/gtest.h>

#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/dshow/media_subtypes.h"
#include "records/capture_device_records.h"

namespace {

using haldor::devices::DeviceEntry;
using haldor::devices::testing::CatalogueBuilder;

constexpr char16_t kCaptureBox[] = u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}";

class DeviceListXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDirectShowClasses();
        CatalogueBuilder()
            .Camera(u"@device:pnp:webcam", u"Webcam")
            .Camera(u"@device:pnp:capture", u"Capture Card")
            .Microphone(u"@device:cm:mic", u"Microphone", 1)
            .Install();
    }
    void TearDown() override {
        companions_testing::ResetCompanions();
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }

    static CString Listed(const CString& word, HRESULT expected = S_OK) {
        CString xml = u"untouched";
        EXPECT_EQ(WriteCaptureDeviceListXml(word, xml), expected) << CStringA(word).GetString();
        return xml;
    }
};

TEST_F(DeviceListXmlTest, CategoryWordsNameTheCategories) {
    const CString cameras =
        u"<list><dev disp=\"@device:pnp:capture\" name=\"Capture Card\"/>"
        u"<dev disp=\"@device:pnp:webcam\" name=\"Webcam\"/></list>";
    EXPECT_EQ(Listed(u"vsrc"), cameras);
    EXPECT_EQ(Listed(u"{860bb310-5d01-11d0-bd3b-00a0c911ce86}"), cameras);
    const CString microphones =
        u"<list><dev disp=\"@device:cm:mic\" name=\"Microphone\" WaveInId=\"1\"/></list>";
    EXPECT_EQ(Listed(u"asrc"), microphones);
    EXPECT_EQ(Listed(u"{33D9A762-90C8-11D0-BD43-00A0C911CE86}"), microphones);
    EXPECT_EQ(Listed(u"{33d9a761-90c8-11d0-bd43-00a0c911ce86}"), u"<list/>")
        << "a category without devices gives an empty list";
    EXPECT_EQ(Listed(u"audio", CO_E_CLASSSTRING), u"untouched");
    EXPECT_EQ(Listed(u"", CO_E_CLASSSTRING), u"untouched");
}

TEST_F(DeviceListXmlTest, TheCaptureBoxJoinsTheCamerasWhenItsClassExists) {
    ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    EXPECT_EQ(Listed(u"vsrc").Find(kCaptureBox), -1) << "no box is attached";
    companions_testing::SetCaptureBoxCreatable(true);
    EXPECT_EQ(Listed(u"vsrc"),
              CString(u"<list><dev disp=\"@device:pnp:capture\" name=\"Capture Card\"/>"
                      u"<dev disp=\"") +
                  kCaptureBox +
                  u"\" name=\"Elgato Game Capture HD\"/>"
                  u"<dev disp=\"@device:pnp:webcam\" name=\"Webcam\"/></list>");
    EXPECT_EQ(Listed(u"asrc").Find(kCaptureBox), -1) << "only the cameras";
}

TEST_F(DeviceListXmlTest, PlayoutDevicesComeFromTheCompanionWithTheirFormats) {
    EXPECT_EQ(Listed(u"decklinkplayout"), u"<list/>") << "no companion, no playout devices";

    ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    DeviceEntry playout;
    playout.category = CLSID_DeckLinkCompanion;
    playout.displayName = u"@device:sw:{DA5E1647}\\playout-1";
    playout.properties = {{u"FriendlyName", std::nullopt, u"Mini Monitor"}};
    CatalogueBuilder builder;
    builder.Device(playout)
        .Pin({u"0", u"Out", PINDIR_OUTPUT, GUID_NULL, true, {}, std::nullopt, false})
        .VideoFormat(MEDIASUBTYPE_UYVY, 1920, 1080, 400000);
    ASSERT_EQ(haldor::devices::AddDevice(builder.Build().devices.front()), S_OK);

    EXPECT_EQ(Listed(u"decklinkplayout"),
              u"<list><dev disp=\"@device:sw:{DA5E1647}\\playout-1\" name=\"Mini Monitor\" "
              u"DecklinkDev=\"Mini Monitor\">"
              u"<format subtype=\"{59565955-0000-0010-8000-00AA00389B71}\" "
              u"AvgTimePerFrame=\"400000\" InterlaceFlags=\"0\" Width=\"1920\" Height=\"1080\"/>"
              u"</dev></list>");
}

TEST_F(DeviceListXmlTest, EndpointsAreListedOrTheEnumerationFailureReturned) {
    CString xml = u"untouched";
    EXPECT_EQ(WriteAudioEndpointListXml(xml), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(xml, u"untouched");

    RegisterCoreAudioClasses();
    haldor::devices::EndpointEntry speakers;
    speakers.id = u"{0.0.0.00000000}.{speakers}";
    speakers.friendlyName = u"Speakers";
    ASSERT_EQ(haldor::devices::AddEndpoint(speakers), S_OK);
    ASSERT_EQ(WriteAudioEndpointListXml(xml), S_OK);
    EXPECT_EQ(xml,
              u"<list><dev name=\"Speakers\" adapter=\"\" adapterdev=\"\" "
              u"id=\"{0.0.0.00000000}.{speakers}\" DataFlow=\"Render\" State=\"Active\" "
              u"DSoundGuid=\"\" WaveId=\"\" SamplesPerSec=\"0\" ChannelMask=\"0\" "
              u"BitsPerSample=\"0\" SubFormat=\"{00000000-0000-0000-0000-000000000000}\"/>"
              u"</list>");
}

}  // namespace
