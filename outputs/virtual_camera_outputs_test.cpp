#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/engine_messages_test_support.h"
#include "outputs/output_entry.h"
#include "outputs/virtual_camera_channel.h"
#include "platform/com/com_object.h"

namespace {

using haldor::testing::EngineMessagesTest;

TEST(VirtualCameraChannelTest, ReadsThePictureTheChannelNames) {
    struct Case {
        const char16_t* xml;
        const char16_t* sourceId;
        INT sourceKind;
    };
    const Case cases[] = {
        {u"<c name=\"a\" vcam=\"t\" view=\"2\" />", u"workspace_wm-2", kOutputSourceView},
        {u"<c name=\"a\" vcam=\"t\" videoitem=\"i1\" view=\"1\" />", u"workspace_wm-1",
         kOutputSourceView},
        {u"<c name=\"a\" vcam=\"t\" videoitemsource=\"i2\" scene=\"s\" />", u"i2",
         kOutputSourceItemSource},
        {u"<c name=\"a\" vcam=\"t\" scene=\"s\" />", u"s", kOutputSourceScene},
        {u"<c name=\"a\" vcam=\"t\" />", u"workspace_wm-0", kOutputSourceView},
    };
    for (const Case& test : cases) {
        VirtualCameraChannel channel;
        ASSERT_EQ(ReadVirtualCameraChannel(test.xml, SIZE{1280, 720}, channel), S_OK);
        EXPECT_EQ(channel.picture.sourceId, test.sourceId);
        EXPECT_EQ(channel.picture.sourceKind, test.sourceKind);
        EXPECT_EQ(channel.picture.aspectMode, u"letterbox");
        EXPECT_EQ(channel.picture.outPremul, 1u);
    }
}

TEST(VirtualCameraChannelTest, ASizeBelowOneTakesTheOutputSizeAndBadChannelsAreRefused) {
    VirtualCameraChannel channel;
    ASSERT_EQ(ReadVirtualCameraChannel(
                  u"<c name=\"a\" vcam=\"t\"><configuration><video width=\"0\" height=\"720\">"
                  u"<pad left=\"-3\" top=\"2\" /></video></configuration></c>",
                  SIZE{1920, 1080}, channel),
              S_OK);
    EXPECT_EQ(channel.picture.width, 1920);
    EXPECT_EQ(channel.picture.height, 1080);
    EXPECT_EQ(channel.picture.padLeft, 0);
    EXPECT_EQ(channel.picture.padTop, 2);

    for (const char16_t* refused :
         {u"<c vcam=\"t\" />", u"<c name=\"a\" />", u"<c name=\"a\" vcam=\"t\" view=\"-1\" />",
          u"<c name=\"a\" vcam=\"t\"><configuration><video width=\"100000\" height=\"10\" />"
          u"</configuration></c>"}) {
        EXPECT_EQ(ReadVirtualCameraChannel(refused, SIZE{1920, 1080}, channel), E_INVALIDARG);
    }
    EXPECT_TRUE(FAILED(ReadVirtualCameraChannel(u"<c", SIZE{1920, 1080}, channel)));
}

class VirtualCameraOutputsTest : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        dialog.m_settings.m_outputWidth = 1280;
        dialog.m_settings.m_outputHeight = 720;
    }
    void TearDown() override {
        dialog.m_virtualCameraClients.clear();
        EngineMessagesTest::TearDown();
    }

    HRESULT Run(INT kind, const WCHAR* name, INT value = 0, UINT processId = 0) {
        ComPtr<CHaldorDlg::CHaldorDlgUIEvent> event;
        EXPECT_EQ(CHaldorDlg::CHaldorDlgUIEvent::Create(event.GetAddressOf()), S_OK);
        event->Code = kind;
        event->m_text1 = name;
        event->m_value = value;
        event->m_number = processId;
        event->m_owner = &dialog;
        event->m_outputSet.sourceId = u"workspace_wm-0";
        event->m_outputSet.width = 640;
        event->m_outputSet.height = 360;
        event->m_outputSet.aspectMode = u"letterbox";
        event->m_text2.Format(u"chan-%s", name);
        return dialog.ExecuteUIEvent(event.Get());
    }

    LONG SequenceOf(const WCHAR* name) {
        const auto found = dialog.m_virtualCameraOutputs.find(name);
        return found != dialog.m_virtualCameraOutputs.end() ? found->second.writer.sequenceNumber
                                                            : -1;
    }
};

TEST_F(VirtualCameraOutputsTest, AStartedCameraComposesTheChannelsPictureForItsTarget) {
    ASSERT_EQ(
        dialog.StartVirtualCameraOutput(u"<channel name=\"page\" vcam=\"pagecam\" view=\"0\" />"),
        S_OK);
    const OutputEntry& output = dialog.m_virtualCameraOutputs.at(u"page");
    ASSERT_TRUE(output.composition);
    EXPECT_EQ(output.composition->sourceId, u"workspace_wm-0");
    EXPECT_EQ(output.composition->width, 1280);
    EXPECT_EQ(output.composition->height, 720);
    IJXMediaGraph* graph = output.writer.writerGraph.Get();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(StateChanges(graph).back(), haldor::testing::kRunning);
    BSTR target = nullptr;
    ASSERT_EQ(graph->GetText(u"target\\file", &target), S_OK);
    EXPECT_EQ(CString(target), u"pagecam");
    SysFreeString(target);

    EXPECT_EQ(dialog.StartVirtualCameraOutput(nullptr), E_POINTER);
    EXPECT_EQ(dialog.StopVirtualCameraOutput(u"unknown"), S_OK);
    EXPECT_EQ(dialog.m_virtualCameraOutputs.size(), 1u);
    EXPECT_EQ(dialog.StopVirtualCameraOutput(nullptr), S_OK);
    EXPECT_TRUE(dialog.m_virtualCameraOutputs.empty());
}

TEST_F(VirtualCameraOutputsTest, TheKernelCameraNeedsADriverGuid) {
    const LONG sequence = dialog.m_outputSequence;
    EXPECT_EQ(dialog.StartVirtualCameraOutput(u"<channel name=\"kernel\" vcam=\"not-a-guid\" />"),
              E_INVALIDARG);
    EXPECT_TRUE(dialog.m_virtualCameraOutputs.empty());
    // The failed start gives its sequence number back.
    EXPECT_EQ(dialog.m_outputSequence, sequence);
}

TEST_F(VirtualCameraOutputsTest, ClientEventsKeepTheClientListAndTheOutputs) {
    EXPECT_EQ(Run(2, u"{c1}", 0, 41), S_OK);
    const LONG first = SequenceOf(u"{c1}");
    // A second format rebuilds the client's output under a new number.
    EXPECT_EQ(Run(2, u"{c1}", 0, 41), S_OK);
    EXPECT_GT(SequenceOf(u"{c1}"), first);
    EXPECT_EQ(dialog.m_virtualCameraOutputs.size(), 1u);

    EXPECT_EQ(Run(4, u"{c1}", 1, 41), S_OK);
    EXPECT_EQ(dialog.m_virtualCameraClients.at(u"{c1}").active, 1);
    // An activation of a client never added lists nothing.
    EXPECT_EQ(Run(4, u"{ghost}", 1), E_INVALIDARG);
    EXPECT_EQ(dialog.m_virtualCameraClients.count(u"{ghost}"), 0u);

    EXPECT_EQ(Run(3, u"{c1}"), S_OK);
    EXPECT_TRUE(dialog.m_virtualCameraClients.empty());
    EXPECT_TRUE(dialog.m_virtualCameraOutputs.empty());
    EXPECT_EQ(Run(7, u"{c1}"), E_INVALIDARG);

    EXPECT_EQ(page.Scripts(),
              (std::vector<std::u16string>{u"OnVCamAdd('{c1}', 41);", u"OnVCamAdd('{c1}', 41);",
                                           u"OnVCamActivate('{c1}', 1, 41, 'chan-{c1}');",
                                           u"OnVCamActivate('{ghost}', 1, 0, 'chan-{ghost}');",
                                           u"OnVCamRemove('{c1}');"}));
}

TEST_F(VirtualCameraOutputsTest, ARemovedEventForAnUnlistedNameStillStopsItsOutput) {
    ASSERT_EQ(dialog.StartVirtualCameraOutput(u"<channel name=\"{c2}\" vcam=\"t\" />"), S_OK);
    EXPECT_EQ(Run(3, u"{c2}"), S_OK);
    EXPECT_TRUE(dialog.m_virtualCameraOutputs.empty());
    EXPECT_TRUE(page.Scripts().empty());
}

TEST_F(VirtualCameraOutputsTest, AClientWhoseOutputFailsIsNotListed) {
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_FAIL);
    EXPECT_EQ(Run(2, u"{c3}", 0, 9), E_FAIL);
    EXPECT_TRUE(dialog.m_virtualCameraClients.empty());
    EXPECT_TRUE(dialog.m_virtualCameraOutputs.empty());
    EXPECT_EQ(page.Scripts(),
              (std::vector<std::u16string>{u"OnVCamAdd('{c3}', 9);", u"OnVCamRemove('{c3}');"}));
}

}  // namespace
