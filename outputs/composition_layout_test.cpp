#include "outputs/composition_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/xml/xml_parser2.h"
#include "platform/text/number_parse.h"
#include "scenes/random_noise_values.h"

namespace {

struct Rect {
    LONG left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

Rect Of(const RECT& rect) {
    return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << ")";
}

struct GeometryCase {
    const char* name;
    const WCHAR* aspectMode;
    SIZE frame;
    SIZE source;
    INT padLeft, padTop, padRight, padBottom;
    Rect sourcePart;
    Rect picture;
};

class LayOutPictureTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(LayOutPictureTest, PlacesThePictureAndCutsTheSource) {
    const GeometryCase& c = GetParam();
    CZorvicStreamingOutputSet settings;
    settings.aspectMode = c.aspectMode;
    settings.padLeft = c.padLeft;
    settings.padTop = c.padTop;
    settings.padRight = c.padRight;
    settings.padBottom = c.padBottom;

    const CompositionLayout layout = LayOutPicture(settings, c.frame, c.source);

    EXPECT_EQ(Of(layout.sourcePart), c.sourcePart);
    EXPECT_EQ(Of(layout.picture), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LayOutPictureTest,
    ::testing::Values(
        // A smaller source is not enlarged: it stays 1:1, centred.
        GeometryCase{"SmartKeepsASmallerSource",
                     u"smart",
                     {1920, 1080},
                     {1280, 720},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 1280, 720},
                     {320, 180, 1600, 900}},
        GeometryCase{"SmartShrinksALargerSource",
                     u"smart",
                     {1920, 1080},
                     {3840, 2160},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 3840, 2160},
                     {0, 0, 1920, 1080}},
        GeometryCase{"LetterboxFillsTheFrame",
                     u"letterbox",
                     {1920, 1080},
                     {1280, 720},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 1280, 720},
                     {0, 0, 1920, 1080}},
        GeometryCase{"LetterboxPillarsANarrowerSource",
                     u"letterbox",
                     {1920, 1080},
                     {1440, 1080},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 1440, 1080},
                     {240, 0, 1680, 1080}},
        // Too wide at the frame's height: fitted to its width, the height truncated.
        GeometryCase{"LetterboxBarsAWiderSource",
                     u"letterbox",
                     {1280, 720},
                     {1920, 800},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 1920, 800},
                     {0, 93, 1280, 626}},
        GeometryCase{"CropCutsTheSidesOfAWiderSource",
                     u"crop",
                     {1080, 1080},
                     {1920, 1080},
                     0,
                     0,
                     0,
                     0,
                     {420, 0, 1500, 1080},
                     {0, 0, 1080, 1080}},
        GeometryCase{"CropCutsTopAndBottomOfATallerSource",
                     u"crop",
                     {1920, 1080},
                     {1080, 1920},
                     0,
                     0,
                     0,
                     0,
                     {0, 656, 1080, 1263},
                     {0, 0, 1920, 1080}},
        GeometryCase{"PadDrawsTheCentreOfALargerSource1To1",
                     u"pad",
                     {1280, 720},
                     {1920, 1080},
                     0,
                     0,
                     0,
                     0,
                     {320, 180, 1600, 900},
                     {0, 0, 1280, 720}},
        GeometryCase{"PadCentresASmallerSource1To1",
                     u"pad",
                     {1280, 720},
                     {640, 360},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 640, 360},
                     {320, 180, 960, 540}},
        GeometryCase{"AnyOtherModeStretches",
                     u"fill",
                     {1920, 1080},
                     {1280, 720},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 1280, 720},
                     {0, 0, 1920, 1080}},
        GeometryCase{"ModesIgnoreCase",
                     u"SMART",
                     {1920, 1080},
                     {1280, 720},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 1280, 720},
                     {320, 180, 1600, 900}},
        // The pad narrows the destination the picture is fitted into.
        GeometryCase{"FittedInsideThePad",
                     u"letterbox",
                     {1920, 1080},
                     {1920, 1080},
                     100,
                     0,
                     100,
                     0,
                     {0, 0, 1920, 1080},
                     {100, 56, 1820, 1023}},
        GeometryCase{"APadThatLeavesNothingGivesTheWholeFrame",
                     u"stretch",
                     {1920, 1080},
                     {1280, 720},
                     1000,
                     0,
                     1000,
                     0,
                     {0, 0, 1280, 720},
                     {0, 0, 1920, 1080}},
        // A source of unknown size is not fitted; it has no part to draw.
        GeometryCase{"AnEmptySourceIsNotFitted",
                     u"smart",
                     {1920, 1080},
                     {0, 0},
                     0,
                     0,
                     0,
                     0,
                     {0, 0, 0, 0},
                     {0, 0, 1920, 1080}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

TEST(EvenFrameSizeTest, RoundsOddSizesUp) {
    EXPECT_EQ(EvenFrameSize(1279), 1280);
    EXPECT_EQ(EvenFrameSize(1280), 1280);
    EXPECT_EQ(EvenFrameSize(0), 0);
}

// The fill objects of a pad list, read back.
struct Band {
    UINT colour;
    float x, y, cx, cy;
};

std::vector<Band> ReadBands(const CString& padList) {
    CString wrapped;
    wrapped.Format(u"<list>%s</list>", padList.GetString());
    CJXXMLParser2 xml;
    EXPECT_EQ(xml.LoadXml(wrapped), S_OK);
    std::vector<Band> bands;
    for (UINT i = 0; i < xml.CountElements(u"object"); ++i) {
        CString path;
        path.Format(u"object %u\\", i);
        EXPECT_EQ(xml.GetValueString(path + u"type", u""), u"fillrect");
        const auto number = [&](const WCHAR* name) {
            return ParseFloat(
                std::u16string_view(xml.GetValueString(path + name, u"").GetString()));
        };
        bands.push_back(
            Band{static_cast<UINT>(ParseInt64(xml.GetValueString(path + u"color", u""), 10)),
                 number(u"pos\\x"), number(u"pos\\y"), number(u"pos\\cx"), number(u"pos\\cy")});
    }
    return bands;
}

CompositionLayout SmartLayout(SIZE source) {
    CZorvicStreamingOutputSet settings;
    settings.aspectMode = u"smart";
    return LayOutPicture(settings, SIZE{1920, 1080}, source);
}

TEST(FormatPadBandsTest, ABlackPadMakesNoFills) {
    EXPECT_EQ(FormatPadBands(0xFF000000u, SmartLayout({1280, 720})), u"");
    EXPECT_EQ(FormatPadBands(0x00000000u, SmartLayout({0, 0})), u"");
}

TEST(FormatPadBandsTest, AColouredPadFramesThePictureInFourOpaqueBands) {
    const std::vector<Band> bands =
        ReadBands(FormatPadBands(0x00FF0000u, SmartLayout({1280, 720})));

    ASSERT_EQ(bands.size(), 4u);
    const float top = 180.0f / 1080;
    const float height = 720.0f / 1080;
    const float left = 320.0f / 1920;
    const float width = 1280.0f / 1920;
    const Band expected[] = {
        {0xFFFF0000u, 0, 0, 1, top},
        {0xFFFF0000u, 0, top + height, 1, 1 - top - height},
        {0xFFFF0000u, 0, top, left, height},
        {0xFFFF0000u, left + width, top, 1 - left - width, height},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].colour, expected[i].colour);
        EXPECT_FLOAT_EQ(bands[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(bands[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(bands[i].cx, expected[i].cx);
        EXPECT_FLOAT_EQ(bands[i].cy, expected[i].cy);
    }
}

TEST(FormatPadBandsTest, APictureThatFillsTheFrameStillHasItsFourBandsOfZeroSize) {
    const std::vector<Band> bands =
        ReadBands(FormatPadBands(0x00FF0000u, SmartLayout({1920, 1080})));

    ASSERT_EQ(bands.size(), 4u);
    EXPECT_FLOAT_EQ(bands[0].cy, 0);
    EXPECT_FLOAT_EQ(bands[1].cy, 0);
    EXPECT_FLOAT_EQ(bands[2].cx, 0);
    EXPECT_FLOAT_EQ(bands[3].cx, 0);
}

TEST(FormatPadBandsTest, WithoutAPictureTheWholeFrameIsFilled) {
    const CString list = FormatPadBands(0x800000FFu, SmartLayout({0, 0}));

    EXPECT_EQ(list,
              u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190335\">\r\n"
              u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n\t</object>\r\n");
}

TEST(FormatPictureObjectTest, CropFractionsComeFromTheSourcePart) {
    CZorvicStreamingOutputSet settings;
    settings.aspectMode = u"crop";
    const CompositionLayout layout = LayOutPicture(settings, SIZE{1080, 1080}, SIZE{1920, 1080});
    CString text;

    ASSERT_EQ(FormatPictureObject(text, u"src & \"obj\"", 1, layout,
                                  u"<pixshader text=\"{p}\" regs=\"1\" />"),
              S_OK);

    CJXXMLParser2 xml;
    ASSERT_EQ(xml.LoadXml(text), S_OK);
    EXPECT_EQ(xml.GetValueString(u"id", nullptr), u"src & \"obj\"");
    EXPECT_EQ(xml.GetValueString(u"mipmap", nullptr), u"1");
    EXPECT_EQ(xml.GetValueString(u"pos\\cx", nullptr), u"1.000000000e+00");
    EXPECT_FLOAT_EQ(
        ParseFloat(std::u16string_view(xml.GetValueString(u"crop\\left", nullptr).GetString())),
        420.0f / 1920);
    EXPECT_FLOAT_EQ(
        ParseFloat(std::u16string_view(xml.GetValueString(u"crop\\right", nullptr).GetString())),
        420.0f / 1920);
    EXPECT_EQ(xml.GetValueString(u"crop\\top", nullptr), u"0.000000000e+00");
    EXPECT_EQ(xml.GetValueString(u"pixshader\\text", nullptr), u"{p}");
}

TEST(FormatPictureObjectTest, AShaderElementThatIsNoXmlFailsTheObject) {
    CString text = u"kept";

    EXPECT_TRUE(
        FAILED(FormatPictureObject(text, u"src", 0, SmartLayout({1280, 720}), u"<pixshader")));
    EXPECT_EQ(text, u"kept");
}

TEST(ReadItemPictureTest, TakesTheFirstObjectsIdAndShader) {
    CString id;
    CString shader;

    ASSERT_EQ(ReadItemPicture(u"<object id=\"obj-a\" pos=\"9\"><pos /><pixshader text=\"{s}\" />"
                              u"</object><object id=\"obj-b\" />",
                              id, shader),
              S_OK);

    EXPECT_EQ(id, u"obj-a");
    EXPECT_EQ(shader, u"<pixshader text=\"{s}\"/>");
}

TEST(ReadItemPictureTest, AnObjectWithoutShaderGivesAnEmptyShader) {
    CString id;
    CString shader = u"old";

    ASSERT_EQ(ReadItemPicture(u"<object id=\"obj-a\" />", id, shader), S_OK);

    EXPECT_EQ(shader, u"");
}

TEST(ReadItemPictureTest, ADescriptionWhoseFirstObjectHasNoIdFails) {
    CString id;
    CString shader;

    EXPECT_EQ(ReadItemPicture(u"<object pos=\"9\" /><object id=\"second\" />", id, shader), E_FAIL);
    EXPECT_EQ(ReadItemPicture(u"", id, shader), E_FAIL);
    EXPECT_TRUE(FAILED(ReadItemPicture(u"<object id=\"a\">", id, shader)));
}

TEST(FormatNoiseObjectTest, CarriesTheFourNoiseValuesAsRegisters) {
    RandomNoiseValues values;
    for (const auto& [index, value] : {std::pair{0, 0.5f}, {1, 0.25f}, {2, 0.0f}, {3, 2.0f}}) {
        values.Set(index, value);
    }

    const CString text = FormatNoiseObject(u"c1", values.FormatRegisters());

    EXPECT_EQ(text,
              u"\t<object id=\"obj-randomnoise-c1\" pos=\"9\" color=\"4294967295\" minfilter=\"1\" "
              u"magfilter=\"1\">\r\n\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
              u"\t\t<pixshader text=\"{shader_randomnoise}\" "
              u"regs=\"0,5.000000000e-01,2.500000000e-01,0.000000000e+00,2.000000000e+00\" />\r\n"
              u"\t</object>");
}

}  // namespace
