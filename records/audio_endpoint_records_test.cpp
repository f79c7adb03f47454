#include "records/audio_endpoint_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace audio_endpoint_records_test {
namespace {

// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
constexpr GUID kFloatSubFormat{
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

CString Write(CEnumWASAPI_dev& endpoint) {
    CXMLSerializeNode root = WriteRoot(u"dev");
    EXPECT_TRUE(endpoint.ExchangeXml(root));
    return root.GetDocumentXml();
}

TEST(EndpointStateTextTest, NamesThenLeftoverBitsJoinedByBars) {
    struct Case {
        DWORD state;
        const char16_t* text;
    };
    const std::vector<Case> cases{
        {0x1, u"Active"},
        {0x9, u"Active | Unplugged"},
        {0x0, u"00000000"},
        {0xF, u"Active | Disabled | Not present | Unplugged"},
        {0x4, u"Not present"},
        {0x12, u"Disabled | 00000010"},
        {0xABCD0000, u"ABCD0000"},
        {0xFFFFFFFF, u"Active | Disabled | Not present | Unplugged | FFFFFFF0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatEndpointState(c.state), c.text) << c.state;
    }
}

TEST(AudioEndpointRecordsTest, WritesEveryAttributeInOrder) {
    CEnumWASAPI_dev endpoint;
    endpoint.name = u"Speakers";
    endpoint.adapter = u"Realtek Audio";
    endpoint.adapterdev = u"Speakers";
    endpoint.id = u"{0.0.0.00000000}.{b3f8fa53}";
    endpoint.DataFlow = u"Render";
    endpoint.State = FormatEndpointState(1);
    endpoint.DSoundGuid = u"{8A1B3C4D-0000-0000-0000-000000000001}";
    endpoint.WaveId = u"0";
    endpoint.InstanceId = u"HDAUDIO\\FUNC_01";
    endpoint.DefaultConsole = 1;
    endpoint.DefaultMultimedia = 1;
    endpoint.SamplesPerSec = 48000;
    endpoint.ChannelMask = 3;
    endpoint.BitsPerSample = 32;
    endpoint.SubFormat = kFloatSubFormat;
    endpoint.FormFactor = 1;
    endpoint.JackSubType = u"{DFF21CE1-F70F-11D0-B917-00A0C9223196}";
    EXPECT_EQ(Write(endpoint),
              u"<dev name=\"Speakers\" adapter=\"Realtek Audio\" adapterdev=\"Speakers\" "
              u"id=\"{0.0.0.00000000}.{b3f8fa53}\" DataFlow=\"Render\" State=\"Active\" "
              u"DSoundGuid=\"{8A1B3C4D-0000-0000-0000-000000000001}\" WaveId=\"0\" "
              u"DefaultConsole=\"1\" DefaultMultimedia=\"1\" InstanceId=\"HDAUDIO\\FUNC_01\" "
              u"SamplesPerSec=\"48000\" ChannelMask=\"3\" BitsPerSample=\"32\" "
              u"SubFormat=\"{00000003-0000-0010-8000-00AA00389B71}\"/>");
}

TEST(AudioEndpointRecordsTest, UnsetRoleFlagsAndInstanceIdAreLeftOut) {
    CEnumWASAPI_dev endpoint;
    endpoint.DefaultCommunication = 1;
    EXPECT_EQ(Write(endpoint),
              u"<dev name=\"\" adapter=\"\" adapterdev=\"\" id=\"\" DataFlow=\"\" State=\"\" "
              u"DSoundGuid=\"\" WaveId=\"\" DefaultCommunication=\"1\" SamplesPerSec=\"0\" "
              u"ChannelMask=\"0\" BitsPerSample=\"0\" "
              u"SubFormat=\"{00000000-0000-0000-0000-000000000000}\"/>");
}

TEST(AudioEndpointRecordsTest, WritingBlanksControlCharactersInTheNamesAndKeepsTheCleanedNames) {
    CEnumWASAPI_dev endpoint;
    endpoint.name = u"Mic\tArray\n(2)";
    endpoint.adapter = CString(
        u"A\x1F"
        u"B\x01"
        u"C");
    endpoint.adapterdev = u"Line\r";
    endpoint.id = u"id\tkept";
    const CString xml = Write(endpoint);
    EXPECT_NE(xml.Find(u"name=\"Mic Array (2)\" adapter=\"A B C\" adapterdev=\"Line \" "
                       u"id=\"id&#09;kept\""),
              -1)
        << Narrow(xml);
    EXPECT_EQ(endpoint.name, u"Mic Array (2)");
    EXPECT_EQ(endpoint.adapter, u"A B C");
    EXPECT_EQ(endpoint.adapterdev, u"Line ");
    EXPECT_EQ(endpoint.id, u"id\tkept") << "only the three names are cleaned";
}

TEST(AudioEndpointRecordsTest, ReadingGivesDefaultsForMissingOrMalformedValues) {
    CEnumWASAPI list;
    CXMLSerializeNode r = ReadRoot(
        u"<list><dev name=\"Mic&#9;A\" id=\"x\" State=\"Active\" DefaultConsole=\"1\" "
        u"DefaultCommunication=\"2x\" SamplesPerSec=\"44100Hz\" ChannelMask=\"-1\" "
        u"SubFormat=\"00000003-0000-0010-8000-00AA00389B71\" FormFactor=\"4\"/>"
        u"<dev InstanceId=\"USB\\VID\" SubFormat=\"{00000003-0000-0010-8000-00AA00389B71}\"/>"
        u"</list>",
        u"list");
    ASSERT_TRUE(list.ExchangeXml(r));
    ASSERT_EQ(list.devices.size(), 2u);

    const CEnumWASAPI_dev& first = list.devices[0];
    EXPECT_EQ(first.name, u"Mic\tA") << "reading does not clean";
    EXPECT_EQ(first.id, u"x");
    EXPECT_EQ(first.State, u"Active");
    EXPECT_EQ(first.adapter, u"");
    EXPECT_EQ(first.DefaultConsole, 1);
    EXPECT_EQ(first.DefaultMultimedia, 0);
    EXPECT_EQ(first.DefaultCommunication, 2);
    EXPECT_EQ(first.InstanceId, u"");
    EXPECT_EQ(first.SamplesPerSec, 44100u);
    EXPECT_EQ(first.ChannelMask, 0xFFFFFFFFu);
    EXPECT_EQ(first.BitsPerSample, 0u);
    EXPECT_EQ(first.SubFormat, GUID_NULL);
    EXPECT_EQ(first.FormFactor, 10) << "not persisted";

    const CEnumWASAPI_dev& second = list.devices[1];
    EXPECT_EQ(second.InstanceId, u"USB\\VID");
    EXPECT_EQ(second.SamplesPerSec, 0u);
    EXPECT_EQ(second.SubFormat, kFloatSubFormat);
}

TEST(AudioEndpointRecordsTest, ListsRoundTripAndAListWithoutDevicesReadsEmpty) {
    CEnumWASAPI written;
    written.devices.resize(2);
    written.devices[0].name = u"Speakers";
    written.devices[0].DefaultMultimedia = 1;
    written.devices[0].ChannelMask = 0x3F;
    written.devices[1].name = u"Mic";
    written.devices[1].DataFlow = u"Capture";
    written.devices[1].SubFormat = kFloatSubFormat;
    CXMLSerializeNode w = WriteRoot(u"list");
    ASSERT_TRUE(written.ExchangeXml(w));

    CEnumWASAPI read;
    CXMLSerializeNode r = ReadRoot(w.GetDocumentXml(), u"list");
    ASSERT_TRUE(read.ExchangeXml(r));
    ASSERT_EQ(read.devices.size(), 2u);
    EXPECT_EQ(read.devices[0].name, u"Speakers");
    EXPECT_EQ(read.devices[0].DefaultMultimedia, 1);
    EXPECT_EQ(read.devices[0].ChannelMask, 0x3Fu);
    EXPECT_EQ(read.devices[1].DataFlow, u"Capture");
    EXPECT_EQ(read.devices[1].SubFormat, kFloatSubFormat);

    CXMLSerializeNode empty = ReadRoot(u"<list><device/>text</list>", u"list");
    ASSERT_TRUE(read.ExchangeXml(empty));
    EXPECT_TRUE(read.devices.empty());
}

}  // namespace
}  // namespace audio_endpoint_records_test
