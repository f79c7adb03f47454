#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/main_dialog.h"
#include "common/xml/xml_tree_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "items/render_description.h"
#include "items/video_item.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_testing.h"
#include "platform/text/convert.h"

using haldor::xml::testing::CanonicalXml;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Items on a 64 x 36 output whose sources show solid pictures of the render stand-in. The
// sources are set up by hand: the render description needs their objects, not their start.
class ItemRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
        dialog.m_settings.m_outputWidth = 64;
        dialog.m_settings.m_outputHeight = 36;
    }

    void TearDown() override {
        items.clear();
        hooks.reset();
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        com_testing::ResetComClassTable();
    }

    // An item showing a `width` x `height` picture of one colour, with the engine id `id`.
    CVideoItem& PictureItem(const std::string& id, int width, int height, std::uint32_t color,
                            SourceKind kind = SOURCE_KIND_PICTURE) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->owner = &dialog;
        CVideoSource& source = *item->source;
        const std::string xml = "<object id=\"" + id +
                                "\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
                                std::to_string(width) + "\" biHeight=\"-" + std::to_string(height) +
                                "\" biBitCount=\"32\"/></object>";
        const std::vector<std::uint32_t> pixels(static_cast<size_t>(width * height), color);
        EXPECT_EQ(dialog.m_renderEngine->CreateObject(Wide(xml).c_str(),
                                                      reinterpret_cast<const BYTE*>(pixels.data()),
                                                      source.renderObject.ReleaseAndGetAddressOf()),
                  S_OK);
        source.renderEngine = dialog.m_renderEngine;
        source.objectId = Wide(id).c_str();
        source.type = kind;
        source.nativeSize = SIZE{width, height};
        items.push_back(item);
        return *item;
    }

    static std::u16string Placement(CVideoItem& item) {
        EXPECT_EQ(item.UpdateRender(), S_OK);
        EXPECT_EQ(item.ComposeRenderObject(), S_OK);
        return item.placementText.GetString();
    }

    // The placement text's objects, for reading attributes.
    static pugi::xml_document Parse(const std::u16string& text) {
        pugi::xml_document document;
        const std::string utf8 = Utf16ToUtf8(u"<all>" + text + u"</all>");
        EXPECT_TRUE(document.load_buffer(utf8.data(), utf8.size()));
        return document;
    }

    static float Number(const pugi::xml_node& object, const char* path) {
        const std::string text(path);
        const size_t slash = text.find('/');
        const pugi::xml_node node =
            slash == std::string::npos ? object : object.child(text.substr(0, slash).c_str());
        return node.attribute(slash == std::string::npos ? path : text.substr(slash + 1).c_str())
            .as_float();
    }

    CHaldorDlg dialog;
    std::optional<render_testing::RenderEngineHooks> hooks;
    std::vector<ComPtr<CVideoItem>> items;
};

// The key registers of an uncorrected, unkeyed, opaque item.
constexpr char16_t kPlainKeyRegs[] =
    u"0,1.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00|"
    u"1,0.000000000e+00,1.000000000e+00,0.000000000e+00,0.000000000e+00|"
    u"2,0.000000000e+00,0.000000000e+00,1.000000000e+00,0.000000000e+00|"
    u"3,0.000000000e+00,0.000000000e+00,0.000000000e+00,1.000000000e+00|"
    u"4,0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00|"
    u"5,0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00";

TEST_F(ItemRenderTest, APlainItemDrawsTheSourceThroughOnePassWithoutAnObjectOfItsOwn) {
    CVideoItem& item = PictureItem("pic", 64, 36, kRed);
    const std::u16string text = Placement(item);
    const std::u16string expected =
        u"<object pos=\"9\" color=\"4294967295\" id=\"pic\" invisible=\"0\" minfilter=\"0\" "
        u"magfilter=\"0\" pixalign=\"0\" addonobj=\"\" sizealign=\"1\">"
        u"<pos x=\"0.000000000e+00\" y=\"0.000000000e+00\" cx=\"1.000000000e+00\" "
        u"cy=\"1.000000000e+00\" rotate=\"0\"/>"
        u"<crop left=\"0.000000000e+00\" top=\"0.000000000e+00\" right=\"0.000000000e+00\" "
        u"bottom=\"0.000000000e+00\"/>"
        u"<pixshader text=\"{ccshader_nokeynocc}\" regs=\"" +
        std::u16string(item.itemRegisters.GetString()) + u"\" regs2=\"" + kPlainKeyRegs +
        u"\"/></object>";
    EXPECT_EQ(CanonicalXml(text), CanonicalXml(expected));
    ASSERT_EQ(item.enabledPasses.size(), 1u);
    EXPECT_FALSE(item.ownObject);
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 1u);  // the picture only
}

TEST_F(ItemRenderTest, AChromaKeyNeedsTheWrapperOnlyWithAlphaSmoothing) {
    const struct {
        INT antialiasing;
        size_t passes;
        bool wrapper;
    } cases[] = {{0, 1, false}, {1, 2, true}, {2, 2, true}};
    for (const auto& c : cases) {
        CVideoItem& item = PictureItem("key" + std::to_string(c.antialiasing), 64, 36, kGreen);
        item.key_chromakey = 1;
        item.key_antialiasing = c.antialiasing;
        const pugi::xml_document placement = Parse(Placement(item));
        const pugi::xml_node object = placement.child("all").child("object");
        ASSERT_EQ(item.enabledPasses.size(), c.passes) << c.antialiasing;
        EXPECT_EQ(bool(item.ownObject), c.wrapper) << c.antialiasing;
        const std::string expectedId = Utf16ToUtf8(c.wrapper ? item.GetItemObjectId().GetString()
                                                             : item.source->objectId.GetString());
        EXPECT_EQ(object.attribute("id").value(), expectedId);
        // The last pass is the placement's; with the wrapper the key draws inside it.
        EXPECT_EQ(std::string(object.child("pixshader").attribute("text").value()),
                  c.wrapper ? (c.antialiasing == 1 ? "internal:alphasmoothing3"
                                                   : "internal:alphasmoothing5")
                            : "{ccshader_chromakeynocc}");
        if (c.wrapper) {
            const auto firstPass =
                hooks->Value(item.GetItemObjectId().GetString(), u"object\\pixshader\\text");
            ASSERT_TRUE(firstPass.has_value());
            EXPECT_EQ(*firstPass, u"{ccshader_chromakeynocc}");
            EXPECT_EQ(hooks->Value(item.GetItemObjectId().GetString(), u"object\\id"),
                      item.source->objectId.GetString());
        }
    }
}

TEST_F(ItemRenderTest, OnlyTheMiddlePassesArePostProcessing) {
    CVideoItem& item = PictureItem("pic", 64, 36, kRed);
    item.key_chromakey = 1;  // key + smoothing
    item.pan = 1;            // + panorama
    Placement(item);
    ASSERT_EQ(item.enabledPasses.size(), 3u);
    const std::u16string id = item.GetItemObjectId().GetString();
    EXPECT_EQ(hooks->Value(id, u"params\\postproc"), u"internal:alphasmoothing5");
    EXPECT_EQ(hooks->Value(id, u"params\\postprocaddonobj"), u"");
    EXPECT_EQ(hooks->Value(id, u"bitmapinfoheader\\biWidth"), u"64");

    item.pan = 0;
    Placement(item);
    ASSERT_EQ(item.enabledPasses.size(), 2u);
    EXPECT_EQ(hooks->Value(id, u"params\\postproc"), u"");
}

TEST_F(ItemRenderTest, LetterboxBarsFillTheRestOfTheRectangleAndFollowTheOffset) {
    const struct {
        INT border;
        float offsetX;
        size_t bars;
    } cases[] = {{INT(0xFF000000u), 0, 2}, {0x7F000000, 0, 0}, {INT(0xFF000000u), 0.5f, 2}};
    for (const auto& c : cases) {
        CVideoItem& item = PictureItem("pic" + std::to_string(items.size()), 40, 30, kRed);
        item.border = c.border;
        item.offset_x = c.offsetX;
        const pugi::xml_document placement = Parse(Placement(item));
        std::vector<pugi::xml_node> objects;
        for (const pugi::xml_node& object : placement.child("all").children("object")) {
            objects.push_back(object);
        }
        ASSERT_EQ(objects.size(), 1 + c.bars) << c.border;
        // 4:3 on 16:9 keeps 3/4 of the width, centred.
        const float x = 0.125f + c.offsetX;
        EXPECT_NEAR(Number(objects[0], "pos/x"), x, 1e-6);
        EXPECT_NEAR(Number(objects[0], "pos/cx"), 0.75f, 1e-6);
        if (c.bars == 0) {
            continue;
        }
        for (size_t bar = 1; bar < objects.size(); ++bar) {
            EXPECT_STREQ(objects[bar].attribute("type").value(), "fillrect");
            EXPECT_STREQ(objects[bar].attribute("color").value(), "4278190080");
            EXPECT_NEAR(Number(objects[bar], "pos/cx"), 0.125f, 1e-6);
            EXPECT_NEAR(Number(objects[bar], "pos/cy"), 1.0f, 1e-6);
        }
        EXPECT_NEAR(Number(objects[1], "pos/x"), c.offsetX, 1e-6);
        EXPECT_NEAR(Number(objects[2], "pos/x"), 0.875f + c.offsetX, 1e-6);
    }
}

TEST_F(ItemRenderTest, TheBarColourKeepsItsAlphaInTheTopByte) {
    EXPECT_EQ(haldor::items::FillColor(255, INT(0xFF102030u)), 0xFF102030u);
    EXPECT_EQ(haldor::items::FillColor(128, INT(0x80FFFFFFu)), 0x80FFFFFFu);
    EXPECT_EQ(haldor::items::FillColor(300, INT(0x80000000u)), 0xFF000000u);
    EXPECT_EQ(haldor::items::FillColor(-5, INT(0x80123456u)), 0x00123456u);
}

TEST_F(ItemRenderTest, InvisibleItemsDrawOnlyWhenTheirSourceKeepsRunning) {
    CVideoItem& camera = PictureItem("cam", 64, 36, kRed, SOURCE_KIND_CAPTURE_DEVICE);
    camera.visible = 0;
    camera.highlightMarks[0] = 1;
    EXPECT_EQ(Placement(camera), u"");
    EXPECT_TRUE(camera.outlineText.IsEmpty());

    CVideoItem& page = PictureItem("page", 64, 36, kRed, SOURCE_KIND_WEB_PAGE);
    page.visible = 0;
    page.highlightMarks[0] = 1;
    const pugi::xml_document placement = Parse(Placement(page));
    const pugi::xml_node object = placement.child("all").child("object");
    EXPECT_STREQ(object.attribute("id").value(), "page");
    const std::string regs2 = object.child("pixshader").attribute("regs2").value();
    EXPECT_NE(regs2.find("3,0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00"),
              std::string::npos);
    EXPECT_TRUE(page.outlineText.IsEmpty());

    page.visible = 1;
    Placement(page);
    EXPECT_FALSE(page.outlineText.IsEmpty());
}

TEST_F(ItemRenderTest, SoundOnlySourcesDrawNothing) {
    CVideoItem& item = PictureItem("pic", 64, 36, kRed);
    item.source->audioOnly = 1;
    EXPECT_EQ(Placement(item), u"");
}

TEST_F(ItemRenderTest, AnUnchangedWrapperIsNotSentAgain) {
    CVideoItem& item = PictureItem("pic", 64, 36, kRed);
    item.key_chromakey = 1;
    Placement(item);
    ASSERT_TRUE(item.ownObject);
    const std::u16string first = item.placementText.GetString();
    hooks->Journal().Clear();
    ASSERT_EQ(item.ComposeRenderObject(), S_OK);
    EXPECT_EQ(item.placementText, first);
    EXPECT_EQ(hooks->Journal().CountOf("Update"), 0u);
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 0u);

    item.pan = 1;
    ASSERT_EQ(item.ComposeRenderObject(), S_OK);
    EXPECT_EQ(hooks->Journal().CountOf("Update"), 1u);
}

TEST_F(ItemRenderTest, ThePreviewsMarkGivesAHiddenOutlineToTheItemAndItsChildren) {
    CVideoItem& item = PictureItem("pic", 64, 36, kRed);
    CVideoItem& child = PictureItem("child", 64, 36, kRed);
    item.childItems.push_back(ComPtr<CVideoItem>(&child));
    item.active = 1;  // shown: its render object is pushed
    Placement(item);
    EXPECT_EQ(item.GetRenderText(), item.placementText) << "no outline without a mark";

    EXPECT_EQ(item.SetHighlight(1), S_OK);
    EXPECT_EQ(item.highlightMarks[0], 1);
    EXPECT_EQ(child.highlightMarks[0], 1);
    const pugi::xml_document outline = Parse(item.outlineText.GetString());
    EXPECT_STREQ(outline.child("all").child("object").attribute("type").value(), "rect");
    EXPECT_STREQ(outline.child("all").child("object").attribute("invisible").value(), "1")
        << "outlines reach the preview windows only";
    EXPECT_EQ(item.GetRenderText(), item.placementText + item.outlineText);

    dialog.m_outlinesHidden = 0;
    EXPECT_EQ(item.SetHighlight(2), S_OK);
    EXPECT_STREQ(Parse(item.outlineText.GetString())
                     .child("all")
                     .child("object")
                     .attribute("invisible")
                     .value(),
                 "0");
    EXPECT_EQ(item.SetHighlight(0), S_OK);
    EXPECT_TRUE(item.outlineText.IsEmpty());
    item.active = 0;
    item.childItems.clear();
}

TEST_F(ItemRenderTest, EngineFailuresFallBackToTheKeyShaderAlone) {
    const struct {
        const char* operation;
        bool onItemObject;
    } cases[] = {{"GetPair", false}, {"CreateObject", true}, {"GetText", true}};
    for (const auto& c : cases) {
        CVideoItem& item = PictureItem("pic" + std::to_string(items.size()), 64, 36, kRed);
        item.key_chromakey = 1;
        const std::string target = Utf16ToUtf8(c.onItemObject ? item.GetItemObjectId().GetString()
                                                              : item.source->objectId.GetString());
        hooks->Failures().Add(c.operation, E_FAIL, 1, target);
        const pugi::xml_document placement = Parse(Placement(item));
        hooks->Failures().Clear();
        const pugi::xml_node object = placement.child("all").child("object");
        EXPECT_EQ(object.attribute("id").value(), Utf16ToUtf8(item.source->objectId.GetString()))
            << c.operation;
        EXPECT_STREQ(object.child("pixshader").attribute("text").value(),
                     "{ccshader_chromakeynocc}")
            << c.operation;
        EXPECT_FALSE(item.ownObject) << c.operation;
        EXPECT_TRUE(item.lastTextSent.IsEmpty()) << c.operation;
    }
}

TEST_F(ItemRenderTest, CornersStayFiniteWithoutAnOutputSize) {
    CVideoItem& item = PictureItem("pic", 64, 36, kRed);
    dialog.m_settings.m_outputWidth = 0;
    dialog.m_settings.m_outputHeight = 0;
    item.rotate_z = 90;
    Placement(item);
    ASSERT_EQ(item.cornerPoints.size(), 12u);
    // A quarter turn of the unit square about its centre: top-left goes to top-right.
    EXPECT_NEAR(item.cornerPoints[0], 1.0f, 1e-5);
    EXPECT_NEAR(item.cornerPoints[1], 0.0f, 1e-5);
}

TEST(FormatRectObject, DrawsInsideTheRightAndBottomEdges) {
    const CString text =
        haldor::items::FormatRectObject(4, 2, RectF{0, 0, 0.5f, 1}, true, false, 4294967295u);
    EXPECT_EQ(CanonicalXml(text.GetString()),
              CanonicalXml(u"<object type=\"rect\" pos=\"9\" color=\"4294967295\" invisible=\"1\" "
                           u"pixalign=\"0\"><pos x=\"2.500000000e-01\" y=\"5.000000000e-01\" "
                           u"cx=\"2.500000000e-01\" cy=\"5.000000000e-01\"/></object>"));
}

// Three items composed into one scene of the render stand-in land where their geometry says.
TEST_F(ItemRenderTest, ASceneOfItemsShowsEachWhereItsGeometryPutsIt) {
    haldor::ManualClock clock{1000};
    CVideoItem& left = PictureItem("left", 16, 9, kRed);
    left.pos_left = 0, left.pos_top = 0, left.pos_right = 0.5f, left.pos_bottom = 0.5f;
    CVideoItem& right = PictureItem("right", 16, 9, kBlue);
    right.pos_left = 0.5f, right.pos_top = 0.5f, right.pos_right = 1, right.pos_bottom = 1;
    CVideoItem& boxed = PictureItem("boxed", 4, 3, kGreen);  // 4:3 in the lower left quarter
    boxed.pos_left = 0, boxed.pos_top = 0.5f, boxed.pos_right = 0.5f, boxed.pos_bottom = 1;
    boxed.border = INT(0xFF000000u);

    std::u16string children;
    for (CVideoItem* item : {&left, &right, &boxed}) {
        children += Placement(*item);
    }
    ComPtr<IRenderObject> scene;
    ASSERT_EQ(dialog.m_renderEngine->CreateObject(
                  u"<object id=\"s\" type=\"scene\"><bitmapinfoheader biWidth=\"64\" "
                  u"biHeight=\"36\"/></object>",
                  nullptr, scene.ReleaseAndGetAddressOf()),
              S_OK);
    ASSERT_EQ(scene->SetText(u"objects", (u"<objects>" + children + u"</objects>").c_str()), S_OK);
    LONGLONG frames = 0;
    ASSERT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);  // composed from now on
    ASSERT_EQ(dialog.m_renderEngine->RenderFrame(0), S_OK);
    const auto picture = hooks->Composed(u"s");
    ASSERT_TRUE(picture.has_value());
    const auto at = [&](int x, int y) { return picture->Row(y)[x]; };
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(30, 16), kRed);
    EXPECT_EQ(at(33, 19), kBlue);
    EXPECT_EQ(at(62, 34), kBlue);
    EXPECT_EQ(at(40, 5), 0u);  // nothing placed in the upper right
    // 4:3 in a 32 x 18 quarter is 24 wide from x 4: black bars either side.
    EXPECT_EQ(at(1, 27), kBlack);
    EXPECT_EQ(at(16, 27), kGreen);
    EXPECT_EQ(at(30, 27), kBlack);
}

}  // namespace
