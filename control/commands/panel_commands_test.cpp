// The scene panel, dialog, item editing and sound commands.
#include <gtest/gtest.h>

#include <string>

#include "app/dialog_ui_event.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "control/automation/video_item_object_test_support.h"
#include "control/commands/command_test_support.h"
#include "dialogs/props_dlg.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/controls/controls.h"
#include "platform/controls/list_view_messages.h"
#include "platform/mfc/edit_ctrl.h"
#include "platform/ui/ui_test_support.h"

namespace panel_commands_test {

using haldor::testing::RecordedCall;
using haldor::testing::RecordingEventSink;

class PanelCommandsTest : public CommandBodiesTest {
protected:
    void TearDown() override {
        dialog.m_automationProxy = nullptr;
        CommandBodiesTest::TearDown();
    }

    // The id of the automation clients' current item, through its "prop:id".
    static std::u16string CurrentItemId(CHaldorProxy& proxy) {
        const ComPtr<IUnknown> current = proxy.CurrentVideoItem();
        if (!current) {
            return u"(none)";
        }
        return WrappedItemId(current.Get());
    }
};

// A dialog a page asks for opens later, at no more than the page's level.
TEST_F(PanelCommandsTest, DialogsAreQueuedAtTheCallersLevel) {
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    ASSERT_NE(window, nullptr);
    dialog.m_uiEvents.BindWindow(window);
    struct Case {
        const WCHAR* name;
        const WCHAR* argument;
        UINT level;
        INT autoFlag;
        UINT view;
        const WCHAR* page;
    };
    const Case cases[] = {
        {u"newautodialog:1", u"panel.html", kTrustBrowser, 1, 1, u"panel.html"},
        {u"v:1|newdialog", u"Page.HTML", kTrustFull, 0, 1, u"Page.HTML"},
        {u"newdialog", nullptr, kTrustScenes, 0, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        ASSERT_EQ(Call(c.name, c.argument, c.level), S_OK);
        const ComPtr<CUIEvent> queued = dialog.m_uiEvents.PopUIEvent();
        ASSERT_TRUE(queued);
        const auto* event = static_cast<CHaldorDlgUIEvent*>(queued.Get());
        EXPECT_EQ(event->Code, CHaldorDlgUIEvent::kOpenHtmlDialog);
        EXPECT_EQ(event->m_value, c.autoFlag);
        EXPECT_EQ(event->m_number, c.view);
        EXPECT_EQ(event->m_text1, c.page);
        EXPECT_EQ(event->m_trustLevel, c.level);
        EXPECT_EQ(event->m_owner, &dialog);
        EXPECT_FALSE(dialog.m_uiEvents.PopUIEvent());
    }
    // A closing dialog takes no more.
    dialog.m_uiEvents.Close();
    EXPECT_EQ(Call(u"newdialog", u"late.html"), E_ABORT);
    dialog.m_uiEvents.UnbindWindow();
    haldor::ui::testing::PumpUntilIdle();
    DestroyWindow(window);
}

// The label of exactly one selected row is edited; none or two selected rows edit nothing.
TEST_F(PanelCommandsTest, LabelEditingNeedsExactlyOneSelectedRow) {
    ASSERT_TRUE(RegisterControlClasses());
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    CListCtrl& list = dialog.m_views[0]->m_scenePanel->m_sourceList;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_EDITLABELS, CRect(0, 0, 300, 200),
                            CWnd::FromHandle(window), 1));
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 200);
    list.InsertItem(0, u"first");
    list.InsertItem(1, u"second");
    struct Case {
        std::vector<int> selected;
        bool edits;
    };
    const Case cases[] = {{{}, false}, {{0, 1}, false}, {{1}, true}};
    for (const Case& c : cases) {
        for (int row = 0; row < 2; ++row) {
            list.SetItemState(row, 0, LVIS_SELECTED);
        }
        for (int row : c.selected) {
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
        EXPECT_EQ(Call(u"srceditlabel", nullptr), S_OK);
        EXPECT_EQ(list.GetEditControl() != nullptr, c.edits) << c.selected.size() << " selected";
    }
    CString text;
    list.GetEditControl()->GetWindowText(text);
    EXPECT_EQ(text, u"second");
    EXPECT_EQ(Call(u"srceditlabelcancel", nullptr), S_OK);
    EXPECT_EQ(list.GetEditControl(), nullptr);
    list.DestroyWindow();
    DestroyWindow(window);
    CWnd::DeleteTempMap();
}

// The panel actions that are not the panel's yet answer S_OK and change nothing; a view the
// dialog lacks is refused.
TEST_F(PanelCommandsTest, PanelActionsOnTheirViews) {
    for (const WCHAR* name : {u"srcsettings", u"srcmoveup:1", u"srcmovedown", u"updatesrccolumn"}) {
        EXPECT_EQ(Call(name, nullptr), S_OK) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(Call(u"srcmoveup:2", nullptr), E_INVALIDARG);
}

TEST_F(PanelCommandsTest, EditingAnItemMakesItTheAutomationClientsCurrentItem) {
    AddItem(*scenes[1]);
    CVideoItem* second = AddItem(*scenes[1]);
    CVideoItem* onView1 = AddItem(*scenes[0]);
    // Without an automation object there is nobody to tell.
    EXPECT_EQ(Call(u"startedititem", u"1"), S_OK);

    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    dialog.m_automationProxy = proxy.Get();
    // The number counts in view 0's scene, whatever "v:" names.
    ASSERT_EQ(Call(u"v:1|startedititem", u"1"), S_OK);
    EXPECT_EQ(CurrentItemId(*proxy), Braced(second->id).str());
    ASSERT_EQ(Call(u"startedititem:1", Braced(onView1->id).GetString()), S_OK);
    EXPECT_EQ(CurrentItemId(*proxy), Braced(onView1->id).str());

    struct Case {
        const WCHAR* name;
        CString argument;
        HRESULT result;
    };
    const Case refused[] = {
        {u"startedititem", u"2", E_INVALIDARG},
        {u"startedititem", u"x", E_INVALIDARG},
        {u"startedititem", u"", E_INVALIDARG},
        {u"startedititem", u"{nope}", CO_E_CLASSSTRING},
        // An id of another view's scene.
        {u"startedititem:1", Braced(second->id), E_INVALIDARG},
        {u"startedititem:2", u"0", E_INVALIDARG},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(Utf16ToUtf8(c.name) + " " + Utf16ToUtf8(c.argument.str()));
        EXPECT_EQ(Call(c.name, c.argument.GetString()), c.result);
    }
    EXPECT_EQ(CurrentItemId(*proxy), Braced(onView1->id).str());
    ASSERT_EQ(Call(u"stopedititem", nullptr), S_OK);
    EXPECT_EQ(CurrentItemId(*proxy), u"(none)");
}

// "stopsound" tells the automation clients at once, before it lets the sound devices go.
TEST_F(PanelCommandsTest, StoppingTheSoundTellsTheClientsAndDropsTheGraphs) {
    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    const ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(sink.Get(), &cookie), S_OK);
    dialog.m_automationProxy = proxy.Get();
    for (ComPtr<IJXMediaGraph>* graph :
         {&dialog.m_monitorGraph, &dialog.m_customAudioRenderGraph, &dialog.m_microphoneGraph}) {
        ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                   reinterpret_cast<void**>(graph->ReleaseAndGetAddressOf())),
                  S_OK);
    }
    dialog.m_audioDeviceMix[u"speakers"];
    bool graphsHeldWhenTold = false;
    sink->onInvoke = [&](const RecordedCall&) {
        graphsHeldWhenTold = dialog.m_monitorGraph && dialog.m_microphoneGraph;
    };

    ASSERT_EQ(Call(u"stopsound", nullptr), S_OK);
    const std::vector<RecordedCall> calls = sink->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, kDispidOnShowSettings);
    ASSERT_EQ(calls[0].arguments.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0].text, u"audio:freeresources");
    EXPECT_TRUE(graphsHeldWhenTold);
    EXPECT_FALSE(dialog.m_monitorGraph);
    EXPECT_FALSE(dialog.m_customAudioRenderGraph);
    EXPECT_FALSE(dialog.m_microphoneGraph);
    EXPECT_TRUE(dialog.m_audioDeviceMix.empty());
    // Without the monitor graph the sound monitor has nothing to show.
    EXPECT_EQ(Call(u"soundmoncheckdlg", u"page"), E_POINTER);
    EXPECT_EQ(Call(u"soundmonshowdlg", u"12,page"), E_POINTER);
    proxy->Unadvise(cookie);
}

TEST_F(PanelCommandsTest, FlushingTheCaptureWritesTheProgramWatermarkLayer) {
    // No layer yet: nothing to flush, which is still a success.
    EXPECT_EQ(Call(u"flushcapture", nullptr), S_FALSE);
    ComPtr<IRenderObject> layer;
    ASSERT_EQ(dialog.m_renderEngine->CreateObject(u"<object id=\"wm-0\" type=\"scene\"/>", nullptr,
                                                  layer.GetAddressOf()),
              S_OK);
    ASSERT_EQ(layer->SetInt(u"flushcapture", 7), S_OK);
    dialog.m_views[0]->m_videoDlg->m_watermarkLayer = layer;
    EXPECT_EQ(Call(u"flushcapture", nullptr), S_OK);
    LONG value = -1;
    ASSERT_EQ(layer->GetInt(u"flushcapture", &value), S_OK);
    EXPECT_EQ(value, 0);
    dialog.m_views[0]->m_videoDlg->m_watermarkLayer.Reset();
}

}  // namespace panel_commands_test
