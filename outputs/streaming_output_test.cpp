#include "outputs/streaming_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>

#include "common/xml/xml_parser2.h"
#include "outputs/output_test_support.h"
#include "platform/base/guid_testing.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_ptr.h"

namespace {

const CString kPrefix = u"workspace-resize-";

// The counter value that ends an id, after its last '-'.
ULONGLONG CounterOf(const CString& id) {
    ULONGLONG value = 0;
    for (int i = id.ReverseFind(u'-') + 1; i < id.GetLength(); ++i) {
        value = value * 10 + static_cast<ULONGLONG>(id[i] - u'0');
    }
    return value;
}

TEST(StreamingOutputTest, TakesAnIdOfANewGuidAndTheNextCounterValue) {
    ComPtr<CZorvicStreamingOutput> first;
    ComPtr<CZorvicStreamingOutput> second;
    ASSERT_EQ(CreateStreamingOutput(first.GetAddressOf()), S_OK);
    ASSERT_EQ(CreateStreamingOutput(second.GetAddressOf()), S_OK);
    const CString& id = first->Id();
    ASSERT_EQ(id.Left(kPrefix.GetLength()), kPrefix);
    GUID guid{};
    EXPECT_EQ(IIDFromString(id.Mid(kPrefix.GetLength(), GUID_STRING_LENGTH).GetString(), &guid),
              S_OK);
    EXPECT_EQ(id[kPrefix.GetLength() + GUID_STRING_LENGTH], u'-');
    EXPECT_NE(first->Id().Mid(0, kPrefix.GetLength() + GUID_STRING_LENGTH),
              second->Id().Mid(0, kPrefix.GetLength() + GUID_STRING_LENGTH));
    EXPECT_GT(CounterOf(second->Id()), CounterOf(first->Id()));
    EXPECT_EQ(first->m_shareCount, 0);
    EXPECT_EQ(first->m_noiseBitmap.Get(), nullptr);
    EXPECT_EQ(first->m_sceneObject.Get(), nullptr);
}

TEST(StreamingOutputTest, ANewOutputReplacesAndReleasesWhatTheSlotHeld) {
    ComPtr<CZorvicStreamingOutput> slot;
    ASSERT_EQ(CreateStreamingOutput(slot.GetAddressOf()), S_OK);
    ComPtr<CZorvicStreamingOutput> old = slot;
    ASSERT_EQ(CreateStreamingOutput(slot.GetAddressOf()), S_OK);
    EXPECT_NE(slot.Get(), old.Get());
    // The slot let go of its reference: the copy holds the last one.
    EXPECT_EQ(old.Detach()->Release(), 0u);
    EXPECT_EQ(slot.Detach()->Release(), 0u);
}

TEST(StreamingOutputTest, AFailedGuidIsTheFactorysResultAndTheOutputIsStoredWithoutIt) {
    ComPtr<CZorvicStreamingOutput> slot;
    ASSERT_EQ(CreateStreamingOutput(slot.GetAddressOf()), S_OK);
    ComPtr<CZorvicStreamingOutput> old = slot;
    guid_testing::FailNextGuids(1);
    EXPECT_EQ(CreateStreamingOutput(slot.GetAddressOf()), E_FAIL);
    ASSERT_NE(slot.Get(), nullptr);
    EXPECT_NE(slot.Get(), old.Get());
    CString expected;
    expected.Format(u"workspace-resize--%I64u", CounterOf(slot->Id()));
    EXPECT_EQ(slot->Id(), expected);
    EXPECT_EQ(old.Detach()->Release(), 0u);
    EXPECT_EQ(slot.Detach()->Release(), 0u);
}

// ---- Building the scene object ----

class CompositionBuildTest : public OutputsTest {
protected:
    // A listed scene with one item whose source is `width` x `height`; the item describes itself
    // as drawing "obj-item" through a pixel shader.
    CVideoItem* AddShownItem(LONG width = 640, LONG height = 360) {
        scene = NewScene(true);
        CVideoItem* item = AddItem(*scene);
        item->source->nativeSize = SIZE{width, height};
        item->source->objectId = u"obj-source";
        item->placementText =
            u"<object id=\"obj-item\" pos=\"9\"><pos /><pixshader text=\"{ccshader_nokeynocc}\" "
            u"/></object><object type=\"fillrect\" />";
        return item;
    }

    static CZorvicStreamingOutputSet LayoutOf(OutputSourceKind kind, const CString& sourceId) {
        CZorvicStreamingOutputSet settings = ViewLayout(1280, 720);
        settings.sourceKind = kind;
        settings.sourceId = sourceId;
        return settings;
    }

    // The engine object the composition's picture draws, as the engine holds the composition.
    std::u16string PictureIdInEngine(const CZorvicStreamingOutput& composition) {
        return hooks->Value(std::u16string(composition.Id().GetString()), u"object 0\\id")
            .value_or(u"");
    }

    ComPtr<CVideoPlaceConfig> scene;
};

TEST_F(CompositionBuildTest, DescribesTheFittedPictureWithItsPadAndFormat) {
    dialog.m_settings.m_outputWidth = 320;
    dialog.m_settings.m_outputHeight = 180;
    CZorvicStreamingOutputSet settings = ViewLayout(639, 360);
    settings.mipmap = 1;
    settings.padColour = 0x000000FFu;
    settings.biCompression = 844715353;
    settings.biBitCount = 16;
    settings.convMethod = 2;
    settings.outArgb = 0;
    settings.outPremul = 1;
    settings.colourMatrix = kIdentityColourMatrix;
    CompositionRef composition = NewComposition(settings);
    CString description;

    ASSERT_EQ(composition->BuildCompositionObject(dialog, description), S_OK);

    CString expected;
    expected.Format(
        u"<object id=\"%s\" type=\"scene\">\r\n"
        u"\t<bitmapinfoheader biWidth=\"640\" biHeight=\"360\" biCompression=\"844715353\" "
        u"biBitCount=\"16\" ConvMethod=\"2\" argb=\"0\" premul=\"1\" />\r\n"
        u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190335\" pixalign=\"1\">\r\n"
        u"\t\t<pos x=\"0.000000000e+00\" y=\"0.000000000e+00\" cx=\"1.000000000e+00\" "
        u"cy=\"2.500000000e-01\" />\r\n\t</object>\r\n"
        u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190335\" pixalign=\"1\">\r\n"
        u"\t\t<pos x=\"0.000000000e+00\" y=\"7.500000000e-01\" cx=\"1.000000000e+00\" "
        u"cy=\"2.500000000e-01\" />\r\n\t</object>\r\n"
        u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190335\" pixalign=\"1\">\r\n"
        u"\t\t<pos x=\"0.000000000e+00\" y=\"2.500000000e-01\" cx=\"2.500000000e-01\" "
        u"cy=\"5.000000000e-01\" />\r\n\t</object>\r\n"
        u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190335\" pixalign=\"1\">\r\n"
        u"\t\t<pos x=\"7.500000000e-01\" y=\"2.500000000e-01\" cx=\"2.500000000e-01\" "
        u"cy=\"5.000000000e-01\" />\r\n\t</object>\r\n"
        u"<object id=\"workspace_wm-0\" pos=\"9\" color=\"4294967295\" pixalign=\"1\" "
        u"sizealign=\"0\" mipmap=\"1\"><pos x=\"2.500000000e-01\" y=\"2.500000000e-01\" "
        u"cx=\"5.000000000e-01\" cy=\"5.000000000e-01\"/><crop left=\"0.000000000e+00\" "
        u"top=\"0.000000000e+00\" right=\"0.000000000e+00\" bottom=\"0.000000000e+00\"/></object>"
        u"\t<params rgbtoyuv=\"1.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00,"
        u"0.000000000e+00,1.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00,"
        u"0.000000000e+00,1.000000000e+00,0.000000000e+00\" /></object>",
        composition->Id().GetString());
    EXPECT_EQ(description, expected);
    EXPECT_EQ(composition->width, 639) << "the size asked for is kept";
}

TEST_F(CompositionBuildTest, AnItemIsFollowedThroughItsFrameCallbacksFromTheFirstBuild) {
    CVideoItem* item = AddShownItem(640, 360);
    CompositionRef composition = NewComposition(LayoutOf(kOutputSourceItem, Braced(item->id)));
    CString description;

    ASSERT_EQ(composition->BuildCompositionObject(dialog, description), S_OK);
    ASSERT_EQ(composition->BuildCompositionObject(dialog, description), S_OK);

    EXPECT_EQ(item->frameCallbacks.size(), 1u) << "registered once";
    EXPECT_EQ(composition->m_registered, 1);
    EXPECT_EQ(composition->m_nativeSize.cx, 640);
    CJXXMLParser2 xml;
    ASSERT_EQ(xml.LoadXml(description), S_OK);
    EXPECT_EQ(xml.GetValueString(u"object 0\\id", nullptr), u"obj-item");
    EXPECT_EQ(xml.GetValueString(u"object 0\\pixshader\\text", nullptr), u"{ccshader_nokeynocc}");
    // The source's own 640 x 360 centred in 1280 x 720, not the dialog's output size.
    EXPECT_EQ(xml.GetValueString(u"object 0\\pos\\x", nullptr), u"2.500000000e-01");
}

TEST_F(CompositionBuildTest, AnItemThatCannotBeShownFailsTheBuild) {
    CVideoItem* item = AddShownItem();
    struct Case {
        const char* name;
        OutputSourceKind kind;
        CString sourceId;
        CString placementText;
        HRESULT expected;
    };
    const Case cases[] = {
        {"no such item", kOutputSourceItem, u"{00000000-0000-0000-0000-00000000000A}",
         item->placementText, E_INVALIDARG},
        {"no such item for its source", kOutputSourceItemSource,
         u"{00000000-0000-0000-0000-00000000000A}", item->placementText, E_INVALIDARG},
        {"a description naming no object", kOutputSourceItem, Braced(item->id),
         u"<object pos=\"9\" /><object id=\"second\" />", E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item->placementText = c.placementText;
        item->frameCallbacks.clear();
        CompositionRef composition = NewComposition(LayoutOf(c.kind, c.sourceId));
        CString description = u"untouched";

        EXPECT_EQ(composition->BuildCompositionObject(dialog, description), c.expected);

        EXPECT_EQ(description, u"untouched");
    }
}

TEST_F(CompositionBuildTest, AReportedItemChangeRebuildsTheSceneObject) {
    CVideoItem* item = AddShownItem();
    ASSERT_EQ(AddOutput(u"rec", LayoutOf(kOutputSourceItem, Braced(item->id))), S_OK);
    CZorvicStreamingOutput* composition = CompositionOf(u"rec");
    ASSERT_EQ(PictureIdInEngine(*composition), u"obj-item");

    item->placementText = u"<object id=\"obj-wrapper\" pos=\"9\"><pos /></object>";
    item->source->nativeSize = SIZE{1280, 720};
    {
        CAutoLock renderLock(&dialog.m_renderLock);
        item->DispatchFrameCallbacks();
    }

    EXPECT_EQ(PictureIdInEngine(*composition), u"obj-wrapper");
    EXPECT_EQ(composition->m_nativeSize.cx, 1280);
    EXPECT_EQ(item->frameCallbacks.size(), 1u);
}

TEST_F(CompositionBuildTest, ASourceIsFollowedThroughItsDuplicationCallbacks) {
    CVideoItem* item = AddShownItem();
    ASSERT_EQ(AddOutput(u"rec", LayoutOf(kOutputSourceItemSource, Braced(item->id))), S_OK);
    CZorvicStreamingOutput* composition = CompositionOf(u"rec");
    ASSERT_EQ(PictureIdInEngine(*composition), u"obj-source");
    ASSERT_EQ(item->source->duplicationCallbacks.size(), 1u);
    EXPECT_TRUE(item->frameCallbacks.empty());

    // The source's object is wrapped, as a rotation does.
    EXPECT_EQ(item->source->duplicationCallbacks.front()->OnSourceDuplicated(u"obj-rotated",
                                                                             item->source.Get()),
              S_OK);

    EXPECT_EQ(PictureIdInEngine(*composition), u"obj-rotated");
}

// A source tells its outputs outside the render lock, from whichever thread turned it, while
// the output may be rebuilding on another: what was reported is read and written whole, and the
// last report is what the output shows.
TEST_F(CompositionBuildTest, ASourceReportingFromAnotherThreadWhileTheOutputRebuilds) {
    CVideoItem* item = AddShownItem();
    ASSERT_EQ(AddOutput(u"rec", LayoutOf(kOutputSourceItemSource, Braced(item->id))), S_OK);
    CZorvicStreamingOutput* composition = CompositionOf(u"rec");
    ASSERT_EQ(item->source->duplicationCallbacks.size(), 1u);
    const ComPtr<IVideoSourceDuplicationCB> callback = item->source->duplicationCallbacks.front();
    constexpr int kReports = 100;
    // Long enough that each id lives on the heap.
    auto reportedId = [](int report) {
        CString id;
        id.Format(u"obj-source-turned-by-another-thread-wrapper-%d", report);
        return id;
    };

    std::thread turner([&] {
        for (int report = 0; report < kReports; ++report) {
            EXPECT_EQ(callback->OnSourceDuplicated(reportedId(report), item->source.Get()), S_OK);
        }
    });
    for (int rebuild = 0; rebuild < kReports; ++rebuild) {
        EXPECT_EQ(composition->RebuildSceneObject(dialog), S_OK);
    }
    turner.join();

    EXPECT_EQ(composition->RebuildSceneObject(dialog), S_OK);
    EXPECT_EQ(PictureIdInEngine(*composition), reportedId(kReports - 1).str());
}

TEST_F(CompositionBuildTest, ReportsAfterTheLastOutputLetGoAskToBeDropped) {
    CVideoItem* item = AddShownItem();
    ASSERT_EQ(AddOutput(u"rec", LayoutOf(kOutputSourceItem, Braced(item->id))), S_OK);
    ComPtr<CZorvicStreamingOutput> composition(CompositionOf(u"rec"));
    const size_t before = render_testing::LiveObjects().Count();

    dialog.m_outputs.clear();

    EXPECT_EQ(render_testing::LiveObjects().Count(), before - 1) << "the scene object went";
    EXPECT_EQ(composition->OnItemFrame(u"<object id=\"x\" />", item), RPC_E_DISCONNECTED);
    EXPECT_EQ(composition->OnSourceDuplicated(u"x", item->source.Get()), RPC_E_DISCONNECTED);
    EXPECT_EQ(composition->m_itemDescription, item->placementText) << "nothing taken";
    {
        CAutoLock renderLock(&dialog.m_renderLock);
        item->DispatchFrameCallbacks();
    }
    EXPECT_TRUE(item->frameCallbacks.empty());
}

TEST_F(CompositionBuildTest, ASceneIsHeldWithItsObjectUntilTheLastOutputLetsGo) {
    scene = NewScene(true);
    ASSERT_EQ(AddOutput(u"rec", LayoutOf(kOutputSourceScene, u"0")), S_OK);
    CZorvicStreamingOutput* composition = CompositionOf(u"rec");

    EXPECT_EQ(composition->m_sceneUse.Get(), scene.Get());
    EXPECT_EQ(scene->objectHolders, 1);
    EXPECT_EQ(PictureIdInEngine(*composition), std::u16string(scene->GetEngineId().GetString()));

    dialog.m_outputs.clear();

    EXPECT_EQ(scene->objectHolders, 0);
    EXPECT_EQ(scene->shownUses, 0);
}

TEST_F(CompositionBuildTest, ASceneReferenceThatNamesNoSceneFailsTheBuild) {
    scene = NewScene(true);
    for (const WCHAR* reference : {u"-1", u"3", u"not a scene"}) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(reference)));
        CompositionRef composition = NewComposition(LayoutOf(kOutputSourceScene, reference));
        CString description;

        EXPECT_EQ(composition->BuildCompositionObject(dialog, description), E_INVALIDARG);

        EXPECT_FALSE(composition->m_sceneUse);
        EXPECT_EQ(composition->m_registered, 0);
    }
}

TEST_F(CompositionBuildTest, NoiseIsDrawnFromItsOwnBitmapWithTheDialogsNoiseValues) {
    const float values[4] = {0.5f, 0.25f, 0, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        dialog.m_noiseValues.Set(i, values[i]);
    }
    CZorvicStreamingOutputSet settings = ViewLayout(640, 360);
    settings.noise = 1;
    settings.padColour = 0x00FF0000u;
    ASSERT_EQ(AddOutput(u"rec", settings), S_OK);
    CZorvicStreamingOutput* composition = CompositionOf(u"rec");
    const std::u16string bitmap =
        u"obj-randomnoise-" + std::u16string(composition->Id().GetString());

    EXPECT_EQ(hooks->Value(bitmap, u"type"), u"bitmap");
    EXPECT_EQ(hooks->Value(bitmap, u"bitmapinfoheader\\biWidth"), u"640");
    const std::u16string id(composition->Id().GetString());
    EXPECT_EQ(hooks->Value(id, u"object 0\\id"), bitmap) << "no pad bands around noise";
    EXPECT_EQ(hooks->Value(id, u"object 0\\pixshader\\regs"),
              u"0,5.000000000e-01,2.500000000e-01,0.000000000e+00,2.000000000e+00");

    dialog.m_outputs.clear();

    EXPECT_FALSE(hooks->Description(bitmap).has_value());
}

}  // namespace
