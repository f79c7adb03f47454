#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/member_factory_testing.h"
#include "outputs/output_test_support.h"
#include "platform/text/convert.h"

namespace {

class OutputCompositionTest : public OutputsTest {};

TEST_F(OutputCompositionTest, WithoutASlotNothingIsMade) {
    const size_t before = render_testing::LiveObjects().Count();

    EXPECT_EQ(dialog.UpdateOutputComposition(nullptr, ViewLayout()), E_POINTER);

    EXPECT_EQ(render_testing::LiveObjects().Count(), before);
}

TEST_F(OutputCompositionTest, ANewLayoutGetsAHeldCompositionAndItsSceneObject) {
    ASSERT_EQ(AddOutput(u"rec", ViewLayout(1920, 1080)), S_OK);

    CZorvicStreamingOutput* composition = CompositionOf(u"rec");
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->m_shareCount, 1);
    EXPECT_EQ(composition->m_owner, &dialog);
    EXPECT_EQ(composition->sourceId, u"workspace_wm-0");
    ASSERT_TRUE(composition->m_sceneObject);
    EXPECT_EQ(hooks->Value(std::u16string(composition->Id().GetString()), u"type"), u"scene");
}

// Matrices closer than 0.02 in every value count as one layout.
struct MatrixSharingCase {
    const char* name;
    float difference;
    bool shared;
};

class MatrixSharingTest : public OutputsTest,
                          public ::testing::WithParamInterface<MatrixSharingCase> {};

TEST_P(MatrixSharingTest, TwoOutputsShareOneCompositionWhenTheirMatricesAreClose) {
    CZorvicStreamingOutputSet settings = ViewLayout();
    settings.colourMatrix[5] = 0;
    CZorvicStreamingOutputSet other = settings;
    other.colourMatrix[5] = GetParam().difference;
    const size_t before = render_testing::LiveObjects().Count();

    ASSERT_EQ(AddOutput(u"a", settings), S_OK);
    ASSERT_EQ(AddOutput(u"b", other), S_OK);

    EXPECT_EQ(CompositionOf(u"a") == CompositionOf(u"b"), GetParam().shared);
    EXPECT_EQ(render_testing::LiveObjects().Count() - before, GetParam().shared ? 1u : 2u);
    if (GetParam().shared) {
        EXPECT_EQ(CompositionOf(u"a")->m_shareCount, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Differences, MatrixSharingTest,
                         ::testing::Values(MatrixSharingCase{"OneHundredth", 0.01f, true},
                                           MatrixSharingCase{"TwoHundredths", 0.02f, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(OutputCompositionTest, OutputsOfBothMapsAreSharedWith) {
    ASSERT_EQ(AddOutput(u"cam", ViewLayout(), &dialog.m_virtualCameraOutputs), S_OK);

    ASSERT_EQ(AddOutput(u"rec", ViewLayout()), S_OK);

    EXPECT_EQ(CompositionOf(u"rec"), dialog.m_virtualCameraOutputs[u"cam"].composition.Get());
    EXPECT_EQ(CompositionOf(u"rec")->m_shareCount, 2);
}

TEST_F(OutputCompositionTest, TheSceneObjectStaysUntilTheLastOutputLetsGo) {
    const size_t before = render_testing::LiveObjects().Count();
    ASSERT_EQ(AddOutput(u"a", ViewLayout()), S_OK);
    ASSERT_EQ(AddOutput(u"b", ViewLayout()), S_OK);
    const CString id = CompositionOf(u"a")->Id();

    dialog.m_outputs.erase(u"a");
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(CompositionOf(u"b")->m_shareCount, 1);

    ComPtr<CZorvicStreamingOutput> kept(CompositionOf(u"b"));
    dialog.m_outputs.erase(u"b");
    EXPECT_FALSE(Exists(id)) << "the last output took the scene object with it";
    EXPECT_EQ(render_testing::LiveObjects().Count(), before);
    EXPECT_EQ(kept->m_shareCount, 0);
}

// The size asked for is what outputs compare; only the engine sees it rounded up to even.
TEST_F(OutputCompositionTest, AnOddSizeIsComposedEvenAndSharedByTheSameOddSize) {
    ASSERT_EQ(AddOutput(u"a", ViewLayout(1279, 719)), S_OK);
    ASSERT_EQ(AddOutput(u"b", ViewLayout(1279, 719)), S_OK);
    ASSERT_EQ(AddOutput(u"c", ViewLayout(1280, 720)), S_OK);

    CZorvicStreamingOutput* odd = CompositionOf(u"a");
    EXPECT_EQ(CompositionOf(u"b"), odd);
    EXPECT_NE(CompositionOf(u"c"), odd);
    EXPECT_EQ(odd->width, 1279);
    EXPECT_EQ(odd->height, 719);
    const std::u16string id(odd->Id().GetString());
    EXPECT_EQ(hooks->Value(id, u"bitmapinfoheader\\biWidth"), u"1280");
    EXPECT_EQ(hooks->Value(id, u"bitmapinfoheader\\biHeight"), u"720");
}

TEST_F(OutputCompositionTest, AFailedBuildLeavesTheCompositionHeldWithoutSceneObject) {
    CZorvicStreamingOutputSet settings = ViewLayout();
    settings.sourceKind = kOutputSourceItem;
    settings.sourceId = u"{00000000-0000-0000-0000-000000000001}";
    const size_t before = render_testing::LiveObjects().Count();
    CompositionRef slot;

    EXPECT_EQ(dialog.UpdateOutputComposition(&slot, settings), E_INVALIDARG);

    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->m_shareCount, 1);
    EXPECT_FALSE(slot->m_sceneObject);
    EXPECT_EQ(render_testing::LiveObjects().Count(), before);
}

TEST_F(OutputCompositionTest, AFailingCreationIsReturnedWithTheSlotEmptied) {
    ASSERT_EQ(AddOutput(u"a", ViewLayout(640, 360)), S_OK);
    CompositionRef slot(CompositionOf(u"a"));
    haldor::app_testing::FailConstruction(typeid(CZorvicStreamingOutput), E_OUTOFMEMORY);

    EXPECT_EQ(dialog.UpdateOutputComposition(&slot, ViewLayout()), E_OUTOFMEMORY);

    haldor::app_testing::ClearConstructionFailures();
    EXPECT_EQ(slot.Get(), CompositionOf(u"a")) << "nothing replaced what the slot held";
}

TEST_F(OutputCompositionTest, AFailingSceneObjectIsReturned) {
    hooks->Failures().Add("CreateObject", E_OUTOFMEMORY);
    CompositionRef slot;

    EXPECT_EQ(dialog.UpdateOutputComposition(&slot, ViewLayout()), E_OUTOFMEMORY);

    ASSERT_TRUE(slot);
    EXPECT_FALSE(slot->m_sceneObject);
}

// After a view or item change every composition is described anew, each once however many
// outputs hold it.
TEST_F(OutputCompositionTest, UpdateOutputObjectsRebuildsEachCompositionOnce) {
    ASSERT_EQ(AddOutput(u"a", ViewLayout()), S_OK);
    ASSERT_EQ(AddOutput(u"b", ViewLayout()), S_OK);
    ASSERT_EQ(AddOutput(u"cam", ViewLayout(640, 360), &dialog.m_virtualCameraOutputs), S_OK);
    // The output size changed since: a smart layout of view 0 now shows it 1:1.
    dialog.m_settings.m_outputWidth = 960;
    dialog.m_settings.m_outputHeight = 540;
    hooks->Journal().Clear();

    EXPECT_EQ(dialog.UpdateOutputObjects(), S_OK);

    std::vector<std::string> rebuilt;
    for (const JournalEntry& entry : hooks->Journal().EntriesOf("SetText")) {
        if (entry.arguments.starts_with("objects")) {
            rebuilt.push_back(entry.object);
        }
    }
    CString shared = CompositionOf(u"a")->Id();
    CString own = dialog.m_virtualCameraOutputs[u"cam"].composition->Id();
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), Utf16ToUtf8(shared.GetString())), 1);
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), Utf16ToUtf8(own.GetString())), 1);
    EXPECT_EQ(hooks->Value(std::u16string(shared.GetString()), u"object 0\\pos\\x"),
              u"2.500000000e-01")
        << "960 x 540 centred in 1920 x 1080";
}

}  // namespace
