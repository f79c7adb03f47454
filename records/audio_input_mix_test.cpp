#include "records/audio_input_mix.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace {

CJXAudioInputMixDev ReadDevice(const CString& element) {
    CJXAudioInputMixDevices list;
    CXMLSerializeNode r = ReadRoot(u"<devices>" + element + u"</devices>", u"devices");
    EXPECT_TRUE(list.ExchangeXml(r));
    EXPECT_EQ(list.devices.size(), 1u) << Narrow(element);
    return list.devices.empty() ? CJXAudioInputMixDev() : list.devices.front();
}

TEST(AudioInputMixTest, AFreshDeviceWritesTheConstructionDefaults) {
    CJXAudioInputMixDevices list;
    list.devices.emplace_back();
    list.devices.emplace_back(u"default:1", 0.5, 1);
    list.devices.back().hwlevel = 0.25f;
    list.devices.back().hwenable = 0;
    list.devices.back().delay = -200000;
    list.devices.back().mix = 2;
    list.devices.back().trackname = u"Mic";
    CXMLSerializeNode w = WriteRoot(u"devices");
    ASSERT_TRUE(list.ExchangeXml(w));
    EXPECT_EQ(
        w.GetDocumentXml(),
        u"<devices>"
        u"<dev id=\"default\" level=\"0.000000000e+00\" enable=\"0\" "
        u"hwlevel=\"-1.000000000e+00\" hwenable=\"255\" delay=\"0\" mix=\"0\" trackname=\"\"/>"
        u"<dev id=\"default:1\" level=\"5.000000000e-01\" enable=\"1\" "
        u"hwlevel=\"2.500000000e-01\" hwenable=\"0\" delay=\"-200000\" mix=\"2\" "
        u"trackname=\"Mic\"/></devices>");
}

TEST(AudioInputMixTest, MissingAttributesReadTheReadingDefaultsNotTheConstructionOnes) {
    const CJXAudioInputMixDev device = ReadDevice(u"<dev/>");
    EXPECT_EQ(device.id, u"default");
    EXPECT_EQ(device.level, 1.0);
    EXPECT_EQ(device.enable, 1);
    EXPECT_EQ(device.hwlevel, -1.0f);
    EXPECT_EQ(device.hwenable, 255);
    EXPECT_EQ(device.delay, 0);
    EXPECT_EQ(device.mix, 0);
    EXPECT_EQ(device.trackname, u"");
}

TEST(AudioInputMixTest, ReadValues) {
    struct Case {
        const char16_t* element;
        const char16_t* id;
        double level;
        INT enable;
    };
    const std::vector<Case> cases{
        {u"<dev id=\"\" level=\"\" enable=\"\"/>", u"", 1.0, 1},
        {u"<dev id=\"{0.0.1.00000000}.{x}\" level=\"0.5\" enable=\"0\"/>", u"{0.0.1.00000000}.{x}",
         0.5, 0},
        {u"<dev level=\"5.000000000e-01\" enable=\"2junk\"/>", u"default", 0.5, 2},
        {u"<dev level=\"0,5\" enable=\"off\"/>", u"default", 0.0, 0},
    };
    for (const Case& c : cases) {
        const CJXAudioInputMixDev device = ReadDevice(c.element);
        EXPECT_EQ(device.id, c.id) << Narrow(c.element);
        EXPECT_EQ(device.level, c.level) << Narrow(c.element);
        EXPECT_EQ(device.enable, c.enable) << Narrow(c.element);
    }
}

TEST(AudioInputMixTest, HwenableKeepsTheLowEightBits) {
    struct Case {
        const char16_t* value;
        BYTE hwenable;
    };
    const std::vector<Case> cases{{u"256", 0},  {u"1", 1},     {u"254", 254},
                                  {u"-1", 255}, {u"511", 255}, {u"", 255}};
    for (const Case& c : cases) {
        const CString element = CString(u"<dev hwenable=\"") + c.value + u"\"/>";
        EXPECT_EQ(ReadDevice(element).hwenable, c.hwenable) << Narrow(c.value);
    }
}

TEST(AudioInputMixTest, ListsRoundTripInOrderAndAnEmptyElementReadsNoDevices) {
    CJXAudioInputMixDevices written;
    written.devices = {{u"default", 0.5, 1}, {u"custom", 0.1, 0}, {u"default:1", 1.0, 1}};
    written.devices[1].hwlevel = 0.75f;
    written.devices[2].delay = 5000000000;
    CXMLSerializeNode w = WriteRoot(u"devices");
    ASSERT_TRUE(written.ExchangeXml(w));

    CJXAudioInputMixDevices read;
    read.devices.resize(5);
    CXMLSerializeNode r = ReadRoot(w.GetDocumentXml(), u"devices");
    ASSERT_TRUE(read.ExchangeXml(r));
    ASSERT_EQ(read.devices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.devices[i].id, written.devices[i].id);
        EXPECT_EQ(read.devices[i].level, written.devices[i].level);
        EXPECT_EQ(read.devices[i].enable, written.devices[i].enable);
        EXPECT_EQ(read.devices[i].hwlevel, written.devices[i].hwlevel);
        EXPECT_EQ(read.devices[i].delay, written.devices[i].delay);
    }

    CXMLSerializeNode empty = ReadRoot(u"<devices/>", u"devices");
    ASSERT_TRUE(read.ExchangeXml(empty));
    EXPECT_TRUE(read.devices.empty());
}

}  // namespace
