// An item's settings opened from the preview: who shows them, and where the window goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/util/text_helpers.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "devices/control_dlg.h"
#include "engines/browser/browser_component_testing.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "items/item_properties.h"
#include "items/script_sink_test_support.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "scenes/fit_window_to_monitor.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::PreviewWindowTest;
using haldor::scenes::testing::Text;

TEST(FitWindowToMonitor, TheWindowOpensBesideThePointInsideTheWorkArea) {
    haldor::ui::testing::SetMonitors(
        {{{0, 0, 1000, 800}, {0, 0, 1000, 760}, u"one", 96, true},
         {{1000, 0, 2000, 800}, {1000, 0, 2000, 800}, u"two", 96, false}});
    const RECT window{0, 0, 200, 100};
    const struct {
        const char* what;
        UINT flags;
        POINT point;
        POINT corner;
    } cases[] = {
        {"below and right of the point", 0, {300, 300}, {290, 290}},
        {"above the point", kSettingsAbovePoint, {300, 300}, {290, 210}},
        {"pushed left off the right edge", 0, {950, 300}, {800, 290}},
        {"pushed up off the work area's bottom", 0, {300, 700}, {290, 660}},
        {"pushed right and down at the top left", kSettingsAbovePoint, {5, 5}, {0, 0}},
        {"inside the second monitor's own area", 0, {1005, 790}, {1000, 700}},
        {"off every monitor: left where it is", 0, {-500, -500}, {-510, -510}},
    };
    for (const auto& c : cases) {
        const POINT corner = FitWindowToMonitor(window, c.flags, c.point.x, c.point.y);
        EXPECT_EQ(corner.x, c.corner.x) << c.what;
        EXPECT_EQ(corner.y, c.corner.y) << c.what;
    }
    haldor::ui::testing::SetMonitors({});
}

// A view whose preview window is made, with one scene that shows one item.
class SourceSettingsTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        RegisterHtmlDialogTemplate();
        view = &AddView(0, 1);
        ASSERT_TRUE(CreateWindowOf(*view, parent));
        window = view->m_videoDlg.get();
        scene = &AddScene();
        window->SetScene(scene);
        item = &AddItem(*scene, RectText("1"));
        item->owner = &dialog;
    }
    void TearDown() override {
        haldor::mfc::testing::ClearModalSteps();
        page.Close();
        if (window->m_propertyPage) {
            window->m_propertyPage->DestroyWindow();
            window->m_propertyPage.reset();
        }
        dialog.m_automationProxy = nullptr;
        proxy.Reset();
        PreviewWindowTest::TearDown();
        browser_testing::ResetHooks();
    }

    void ListenToTheView() {
        BSTR frame = SysAllocString(u"sources");
        view->m_eventHandlers.AddHandler(page.sink.Get(), frame, u"");
        SysFreeString(frame);
    }
    std::vector<std::u16string> PageCalls() const {
        std::vector<std::u16string> calls;
        for (const ScriptRun& run : page.browser->runs) {
            calls.push_back(run.script);
        }
        return calls;
    }
    void GivePropertyPage() {
        window->m_propertyPage = std::make_unique<CControlHtmlDlg>();
        ASSERT_TRUE(window->m_propertyPage->Create(kControlHtmlDlgTemplate, window));
    }
    static RECT WindowRect(CWnd& shown) {
        RECT rect{};
        ::GetWindowRect(shown.GetSafeHwnd(), &rect);
        return rect;
    }
    std::u16string ItemId() const {
        CString id;
        GuidToString(id, item->id);
        return id.GetString();
    }

    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
    CVideoPlaceConfig* scene = nullptr;
    CVideoItem* item = nullptr;
    OpenPage page;
    ComPtr<CHaldorProxy> proxy;
};

TEST_F(SourceSettingsTest, TheControlDialogTakesTheItemBesideThePoint) {
    window->ShowSourceSettings(item, 0, 300, 200);
    CControlDlg& control = *window->m_controlDlg;
    EXPECT_EQ(control.m_item.Get(), item);
    EXPECT_TRUE(::IsWindowVisible(control.GetSafeHwnd()));
    EXPECT_EQ(WindowRect(control).left, 290);
    EXPECT_EQ(WindowRect(control).top, 190);
    window->ShowSourceSettings(nullptr, 0, 600, 600);
    EXPECT_EQ(control.m_item.Get(), item) << "no item opens nothing";
    EXPECT_EQ(WindowRect(control).left, 290);
}

// With a property page the page gets the item and reads its controls again, unless it holds
// back a reset of its items; the control dialog is left alone.
TEST_F(SourceSettingsTest, ThePropertyPageTakesTheItemUnlessItHoldsAResetBack) {
    GivePropertyPage();
    CControlHtmlDlg& properties = *window->m_propertyPage;
    properties.m_resetPending = true;
    window->ShowSourceSettings(item, 0, 300, 200);
    EXPECT_FALSE(properties.m_attachedItems[0].GetItem());
    EXPECT_FALSE(::IsWindowVisible(properties.GetSafeHwnd()));

    properties.m_resetPending = false;
    window->ShowSourceSettings(item, kSettingsAbovePoint, 300, 400);
    EXPECT_EQ(properties.m_attachedItems[0].GetItem().Get(), item);
    EXPECT_TRUE(::IsWindowVisible(properties.GetSafeHwnd()));
    const RECT placed = WindowRect(properties);
    EXPECT_EQ(placed.left, 290);
    EXPECT_EQ(placed.bottom, 410);
    EXPECT_FALSE(window->m_controlDlg->m_item);
}

// "vpshowsrcprop" 2: the page shows the settings; with nobody listening nothing happens.
TEST_F(SourceSettingsTest, ThePageShowsTheSettingsWhenItAsksTo) {
    dialog.m_settings.m_viewport.showSourceProperties = 2;
    window->ShowSourceSettings(item, 0, 300, 200);
    EXPECT_TRUE(PageCalls().empty());
    ListenToTheView();
    window->ShowSourceSettings(item, 0, 300, 200);
    EXPECT_EQ(PageCalls(),
              (std::vector<std::u16string>{u"AppOnShowSourceSettings(0, \"" + ItemId() + u"\");"}));
    EXPECT_FALSE(window->m_controlDlg->m_item);
}

// Automation clients hear of it with the item as their current one; a client that fails the
// call keeps the settings window shut.
TEST_F(SourceSettingsTest, AutomationClientsHearOfItAndMayKeepTheWindowShut) {
    proxy = ComPtr<CHaldorProxy>(new CHaldorProxy());
    const ComPtr<haldor::testing::RecordingEventSink> sink(new haldor::testing::RecordingEventSink);
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    dialog.m_automationProxy = proxy.Get();
    bool hadItem = false;
    sink->onInvoke = [&](const haldor::testing::RecordedCall&) {
        hadItem = static_cast<bool>(proxy->CurrentVideoItem());
    };

    sink->answer = E_FAIL;
    window->ShowSourceSettings(item, 0, 300, 200);
    ASSERT_EQ(sink->CallCount(), 1u);
    EXPECT_EQ(sink->Calls()[0].id, kDispidOnShowSourceSettings);
    EXPECT_TRUE(hadItem);
    EXPECT_FALSE(proxy->CurrentVideoItem()) << "the current item is reset";
    EXPECT_FALSE(window->m_controlDlg->m_item);

    sink->answer = S_OK;
    window->ShowSourceSettings(item, 0, 300, 200);
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), item);
    proxy->Unadvise(cookie);
}

// Shift on a file source with "experimental:srcpropnewdlg": the settings page of the file runs
// modally with the item, its address naming the file.
TEST_F(SourceSettingsTest, ShiftOpensTheFileSettingsPageWithTheItem) {
    item->source->type = SOURCE_KIND_MEDIA_FILE;
    item->source->item = u"C:\\clips\\my clip.mp4*extra";
    dialog.m_settings.m_experimental.srcpropnewdlg = 1;
    ::SetFocus(window->GetSafeHwnd());
    haldor::ui::testing::InjectKey(VK_LSHIFT, true);
    haldor::ui::testing::PumpUntilIdle();
    bool ran = false;
    UINT ceiling = 0;
    haldor::mfc::testing::ScriptModalStep([&](CDialog& opened) {
        auto& settings = static_cast<CControlHtmlDlg&>(opened);
        ran = true;
        ceiling = settings.m_trustCeiling;
        EXPECT_EQ(settings.m_attachedItems[0].GetItem().Get(), item);
        EXPECT_EQ(settings.m_viewIndex, 0);
        const std::u16string page = settings.m_page.GetString();
        EXPECT_NE(page.find(u"zorvicpropsshow.html?config=file:///C:/clips/my%20clip.mp4"),
                  std::u16string::npos)
            << haldor::scenes::testing::Narrow(page);
        settings.EndDialog(IDOK);
    });
    // A page of a browser source asked: its page runs at the page's level, no higher.
    window->ShowSourceSettingsById(ItemId().c_str(), 0, 300, 200, 10);
    haldor::ui::testing::InjectKey(VK_LSHIFT, false);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ceiling, 10u);
    EXPECT_FALSE(window->m_controlDlg->m_item);

    // Without Shift the control dialog shows the settings as ever.
    window->ShowSourceSettings(item, 0, 300, 200);
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), item);
}

// The item's own "OpenPropertiesDialog" opens its settings in the view that shows it, and a
// page's request names the item by id.
TEST_F(SourceSettingsTest, TheItemAndPagesOpenItsSettingsInTheViewThatShowsIt) {
    ASSERT_EQ(SetItemProperty(item, u"OpenPropertiesDialog", u"", 255), S_OK);
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), item);

    window->m_controlDlg->SetCurrentItem(nullptr);
    window->ShowSourceSettingsById(u"{00000000-0000-0000-0000-000000000001}", 0, 10, 10, 255);
    EXPECT_FALSE(window->m_controlDlg->m_item);
    window->ShowSourceSettingsById(ItemId().c_str(), 0, 10, 10, 255);
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), item);
}

}  // namespace
