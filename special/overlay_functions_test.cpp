#include "special/overlay_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/companions/overlay_testing.h"
#include "htmlui/page_value_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_testing.h"
#include "special/haldor_overlay_cb.h"
#include "special/overlay_test_support.h"

namespace overlay_functions_test {

using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using overlay_objects_testing::OverlayObjectsTest;

constexpr DWORD kGameProcess = 4242;

class OverlayFunctionsTest : public OverlayObjectsTest {
protected:
    void SetUp() override {
        OverlayObjectsTest::SetUp();
        overlayBrowser = OpenWindow(u"overlay");
        ASSERT_TRUE(overlayBrowser);
        layerBrowser = OpenWindow(u"layer_chat", u"https://pages.test/chat.html");
        ASSERT_TRUE(layerBrowser);
        overlayPage = PageIn(overlayBrowser.Get());
        layerPage = PageIn(layerBrowser.Get());
        game = haldor::ui::testing::CreateForeignWindow({.className = u"GameWindow",
                                                         .processId = kGameProcess,
                                                         .threadId = 1,
                                                         .rect = {0, 0, 800, 600}});
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        haldor::ui::testing::DestroyForeignWindow(game);
        overlayPage.reset();
        layerPage.reset();
        overlayBrowser.Reset();
        layerBrowser.Reset();
        OverlayObjectsTest::TearDown();
    }

    std::u16string GameHandle() const {
        return Utf8ToUtf16(std::to_string(reinterpret_cast<INT_PTR>(game)));
    }

    ComPtr<ICefBrowser> overlayBrowser;
    ComPtr<ICefBrowser> layerBrowser;
    std::shared_ptr<browser_testing::TestPage> overlayPage;
    std::shared_ptr<browser_testing::TestPage> layerPage;
    HWND game = nullptr;
};

// The functions on the overlay object and on its layer, each as its page calls it: what works on
// the component, on a component layer, on a browser, and what each answers.
TEST_F(OverlayFunctionsTest, EachFunctionWorksOnItsObjectAndAnswersAsItSays) {
    ASSERT_TRUE(
        overlay_testing::SetMeasures(Overlay(0)->m_component.Get(), {.frameRate = 59.5f,
                                                                     .averageFrameRate = 60,
                                                                     .originalWidth = 1920,
                                                                     .originalHeight = 1080,
                                                                     .lastUpdateRate = 58,
                                                                     .lastUpdateTick = 1234}));
    struct Case {
        bool fromLayer;  // the layer's page calls, else the overlay object's
        std::u16string name;
        std::vector<PageValue> arguments;
        HRESULT status;
        PageValue result;
    };
    const Case cases[] = {
        {false, u"GetZorvicWindowType", {}, S_OK, PageValue::Text(u"hud")},
        {false, u"GetFramerate", {}, S_OK, PageValue::Text(u"59.500000,60.000000")},
        {false, u"GetOriginalResolution", {}, S_OK, PageValue::Text(u"1920,1080")},
        {false, u"GetFramerateLastUpdate", {}, S_OK, PageValue::Text(u"58,1234")},
        // An overlay object has no component layer of its own; a layer has no component.
        {false, u"GetOrder", {}, E_UNEXPECTED, {}},
        {true, u"GetFramerate", {}, E_UNEXPECTED, {}},
        {false, u"GetLayerOrder", Texts({u"nope"}), E_UNEXPECTED, {}},
        {false, u"GetLayerOrder", {}, E_INVALIDARG, {}},
        // A "Set" takes exactly its values, each a text.
        {false, u"SetLayerVisible", Texts({u"chat", u"0"}), S_OK, kPageTrue},
        {false, u"GetLayerVisible", Texts({u"chat"}), S_OK, PageValue::Text(u"0")},
        {false, u"SetLayerVisible", Texts({u"chat", u"1", u"x"}), E_INVALIDARG, {}},
        {false,
         u"SetLayerOrder",
         {PageValue::Text(u"chat"), PageValue::Number(5)},
         E_INVALIDARG,
         {}},
        {false,
         u"SetLayerOrder",
         {PageValue::Text(u"chat"), PageValue::NullText()},
         E_INVALIDARG,
         {}},
        {false, u"SetLayerTransparent", Texts({u"chat", u"1"}), S_OK, kPageTrue},
        {false, u"GetLayerTransparent", Texts({u"chat"}), S_OK, PageValue::Text(u"1")},
        {false, u"SetLayerPosition", Texts({u"chat", u"10", u"-20", u"300", u"200"}), S_OK,
         kPageTrue},
        {false, u"GetLayerPosition", Texts({u"chat"}), S_OK, PageValue::Text(u"10,-20,300,200")},
        {true, u"SetOrder", Texts({u"7"}), S_OK, kPageTrue},
        {true, u"GetOrder", {}, S_OK, PageValue::Text(u"7")},
        {false, u"GetLayerOrder", Texts({u"chat"}), S_OK, PageValue::Text(u"7")},
        {true, u"SetPosition", Texts({u"1", u"2", u"3"}), E_INVALIDARG, {}},
        {true, u"GetPosition", {}, S_OK, PageValue::Text(u"10,-20,300,200")},
        // Zoom is the browser's own: the object's, or the named layer's.
        {false, u"GetBrowserZoom", {}, S_OK, PageValue::Text(u"1.000000")},
        {false, u"SetBrowserZoom", Texts({u"1.5"}), S_OK, kPageTrue},
        {false, u"GetBrowserZoom", {}, S_OK, PageValue::Text(u"1.500000")},
        {false, u"SetLayerBrowserZoom", Texts({u"chat", u"2"}), S_OK, kPageTrue},
        {true, u"GetBrowserZoom", {}, S_OK, PageValue::Text(u"2.000000")},
        // Names are exact.
        {false, u"getorder", {}, E_NOTIMPL, {}},
        {false, u"GetLayer", Texts({u"chat"}), E_NOTIMPL, {}},
        {false, u"SetLayerOrderX", Texts({u"chat", u"1"}), E_NOTIMPL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name) + (c.fromLayer ? " from the layer" : ""));
        const PageCallOutcome outcome =
            (c.fromLayer ? layerPage : overlayPage)->CallHostHere(c.name, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        if (c.status == S_OK) {
            EXPECT_EQ(outcome.result, c.result);
        }
    }
}

// A "Get" whose component call fails still answers S_OK, with an empty text; a "Set" answers
// false.
TEST_F(OverlayFunctionsTest, AFailingComponentCallAnswersEmptyOrFalse) {
    companions_testing::Failures().Add("GetOrder", E_FAIL, 1, "OverlayLayer");
    EXPECT_EQ(layerPage->CallHostHere(u"GetOrder", {}).result, PageValue::Text(u""));
    companions_testing::Failures().Add("SetVisible", E_FAIL, 1, "OverlayLayer");
    EXPECT_EQ(overlayPage->CallHostHere(u"SetLayerVisible", Texts({u"chat", u"1"})).result,
              kPageFalse);
    companions_testing::Failures().Add("GetFrameRate", E_FAIL, 1, "Overlay");
    EXPECT_EQ(overlayPage->CallHostHere(u"GetFramerate", {}).result, PageValue::Text(u""));
}

// Connect points the overlay at a window of the game's process, with the "m" mark and the
// unique id; a window that is not one of that process is refused.
TEST_F(OverlayFunctionsTest, ConnectNamesALiveWindowOfTheGame) {
    mainDialog().m_settings.SetGameSourceUniqueId(u"{5e1d}");
    EXPECT_EQ(overlayPage->CallHostHere(u"Connect", Texts({u"a", u"4243", GameHandle()})).status,
              E_INVALIDARG);
    EXPECT_EQ(overlayPage->CallHostHere(u"Connect", Texts({u"a", u"4242", u"0"})).status,
              E_INVALIDARG);
    EXPECT_EQ(overlayPage->CallHostHere(u"Connect", Texts({u"a", u"4242"})).status, E_INVALIDARG);
    EXPECT_EQ(layerPage->CallHostHere(u"Connect", Texts({u"a", u"4242", GameHandle()})).status,
              E_UNEXPECTED);
    EXPECT_FALSE(overlay_testing::Inspect(Overlay(0)->m_component.Get())->target);

    const PageCallOutcome connected =
        overlayPage->CallHostHere(u"Connect", Texts({u"a", u"4242", GameHandle()}));
    ASSERT_EQ(connected.status, S_OK);
    EXPECT_EQ(connected.result, kPageTrue);
    const auto target = overlay_testing::Inspect(Overlay(0)->m_component.Get())->target;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text, u"a");
    EXPECT_EQ(target->processId, kGameProcess);
    EXPECT_EQ(target->window, game);
    EXPECT_EQ(target->flags, 0u);
    EXPECT_EQ(target->uniqueId, u"{5e1d}");

    companions_testing::Failures().Add("ConnectTarget", E_FAIL, 1, "Overlay");
    EXPECT_EQ(overlayPage->CallHostHere(u"Connect", Texts({u"a", u"4242", GameHandle()})).result,
              kPageFalse);
}

// The function list names exactly what the callback answers.
TEST_F(OverlayFunctionsTest, EveryListedNameIsAFunction) {
    // The component asks for the list when the page loads.
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [&] { return !browser_testing::Inspect(overlayBrowser.Get())->functionNames.empty(); }));
    const std::u16string names = browser_testing::Inspect(overlayBrowser.Get())->functionNames;
    std::u16string_view rest(names);
    int count = 0;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(u',');
        const std::u16string name(rest.substr(0, comma));
        rest = comma == std::u16string_view::npos ? u"" : rest.substr(comma + 1);
        ++count;
        EXPECT_NE(overlayPage->CallHostHere(name, {}).status, E_NOTIMPL) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(count, 25);
}

// A callback whose owner went answers E_UNEXPECTED; one called without a name E_POINTER.
TEST_F(OverlayFunctionsTest, ACallAfterTheOwnerWentIsRefused) {
    const ComPtr<CHaldorOverlayCB> callback = Overlay(0)->m_callback;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(
        callback->OnPageCall(nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, &result),
        E_POINTER);
    ASSERT_EQ(page->CallHostHere(u"CloseWindow", Texts({u"overlay"}), u"").result, kPageTrue);
    EXPECT_FALSE(Overlay(0));
    EXPECT_EQ(overlayPage->CallHostHere(u"GetZorvicWindowType", {}).status, E_UNEXPECTED);
    EXPECT_EQ(layerPage->CallHostHere(u"GetOrder", {}).status, E_UNEXPECTED);
}

}  // namespace overlay_functions_test
