#include "records/item_presets.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_test_objects.h"

namespace item_presets_test {
namespace {

constexpr GUID kKept{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

using Values = std::array<float, 18>;

// Every value of the record but the id, in exchange order.
Values ValuesOf(const CVideoItemPresetConfig& c) {
    return {c.pos.left,
            c.pos.top,
            c.pos.right,
            c.pos.bottom,
            c.crop.left,
            c.crop.top,
            c.crop.right,
            c.crop.bottom,
            static_cast<float>(c.visible),
            static_cast<float>(c.alpha),
            static_cast<float>(c.cc_brightness),
            static_cast<float>(c.cc_contrast),
            static_cast<float>(c.cc_hue),
            static_cast<float>(c.cc_saturation),
            static_cast<float>(c.rotate_x),
            static_cast<float>(c.rotate_y),
            static_cast<float>(c.rotate_z),
            static_cast<float>(c.rotate_canvas)};
}

CString Write(CVideoItemPresetConfig& preset, int mode) {
    CXMLSerializeNode root(false, mode);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode element = root.GetChild(u"preset", NODE_ELEMENT, true);
    EXPECT_TRUE(preset.ExchangeXml(element));
    return root.GetDocumentXml();
}

void Read(const CString& xml, CVideoItemPresetConfig& preset) {
    CXMLSerializeNode r = ReadRoot(xml, u"preset");
    EXPECT_TRUE(preset.ExchangeXml(r)) << Narrow(xml);
}

TEST(ItemPresetsTest, CreatingGivesANewPresetWithItsOwnIdAndReleasesTheOldOne) {
    const LONG before = CUnknown::ObjectsActive();
    ComPtr<CVideoItemPreset> preset;
    ASSERT_EQ(CreateVideoItemPreset(preset), S_OK);
    ASSERT_TRUE(preset);
    EXPECT_EQ(RefCount(preset.Get()), 1u);
    EXPECT_NE(preset->id, GUID_NULL);
    EXPECT_EQ(ValuesOf(*preset), ValuesOf(CVideoItemPresetConfig()));

    const GUID first = preset->id;
    ASSERT_EQ(CreateVideoItemPreset(preset), S_OK);
    EXPECT_NE(preset->id, first);
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 1) << "the first preset was released";
    preset.Reset();
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST(ItemPresetsTest, ANewPresetIsWrittenTheSameWayInEveryMode) {
    ComPtr<CVideoItemPreset> preset;
    ASSERT_EQ(CreateVideoItemPreset(preset), S_OK);
    CString id;
    GuidToString(id, preset->id);
    const CString zeros =
        u"l:0.000000000e+00|t:0.000000000e+00|r:0.000000000e+00|b:0.000000000e+00";
    const CString expected = u"<preset pos=\"" + zeros + u"\" crop=\"" + zeros +
                             u"\" visible=\"1\" alpha=\"255\" cc_brightness=\"0\" "
                             u"cc_contrast=\"0\" cc_hue=\"0\" cc_saturation=\"0\" rotate_x=\"0\" "
                             u"rotate_y=\"0\" rotate_z=\"0\" rotate_canvas=\"0\" id=\"" +
                             id + u"\"/>";
    for (const int mode : {0, 1, 2}) {
        EXPECT_EQ(Write(*preset, mode), expected) << "mode " << mode;
    }
}

TEST(ItemPresetsTest, EveryValueRoundTrips) {
    CVideoItemPresetConfig preset;
    preset.pos = {0.125f, -0.25f, 1.5f, 3e-8f};
    preset.crop = {0.1f, 0.2f, 0.3f, 0.4f};
    preset.visible = 0;
    preset.alpha = 128;
    preset.cc_brightness = -5;
    preset.cc_contrast = 6;
    preset.cc_hue = -7;
    preset.cc_saturation = 8;
    preset.rotate_x = 90;
    preset.rotate_y = 180;
    preset.rotate_z = -270;
    preset.rotate_canvas = 1;
    preset.id = kSampleGuid;
    for (const int mode : {0, 1}) {
        CVideoItemPresetConfig read;
        Read(Write(preset, mode), read);
        EXPECT_EQ(ValuesOf(read), ValuesOf(preset)) << "mode " << mode;
        EXPECT_EQ(read.id, kSampleGuid);
    }
}

TEST(ItemPresetsTest, MissingValuesReadAsTheirDefaultsAndABadIdKeepsTheId) {
    struct Case {
        const char16_t* xml;
        Values expected;
        GUID id;
    };
    const Values defaults = ValuesOf(CVideoItemPresetConfig());
    Values visibleOnly = defaults;
    visibleOnly[8] = 0;
    Values leftAndRight = defaults;
    leftAndRight[0] = 0.25f;
    leftAndRight[2] = 0.75f;
    Values emptyNumbers = defaults;
    emptyNumbers[4] = 0.5f;
    const std::vector<Case> cases{
        {u"<preset visible=\"0\"/>", visibleOnly, kKept},
        {u"<preset pos=\"l:0.25|r:0.75\"/>", leftAndRight, kKept},
        {u"<preset crop=\"l:0.5\" visible=\"\" alpha=\"\" id=\"\"/>", emptyNumbers, kKept},
        {u"<preset id=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F\"/>", defaults, kKept},
        {u"<preset id=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\"/>", defaults, kSampleGuid},
    };
    for (const Case& c : cases) {
        CVideoItemPresetConfig preset;
        preset.pos = {9, 9, 9, 9};
        preset.crop = {9, 9, 9, 9};
        preset.visible = preset.alpha = preset.cc_hue = preset.rotate_canvas = 9;
        preset.id = kKept;
        Read(c.xml, preset);
        EXPECT_EQ(ValuesOf(preset), c.expected) << Narrow(c.xml);
        EXPECT_EQ(preset.id, c.id) << Narrow(c.xml);
    }
}

}  // namespace
}  // namespace item_presets_test
