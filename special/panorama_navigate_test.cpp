#include "special/panorama_navigate.h"

#include <gtest/gtest.h>

#include "app/member_factory_testing.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/ui/ui_messages.h"
#include "sources/video_source.h"

namespace {

LPARAM At(int x, int y) {
    return static_cast<LPARAM>(
        static_cast<WORD>(static_cast<short>(x)) |
        (static_cast<DWORD>(static_cast<WORD>(static_cast<short>(y))) << 16));
}

WPARAM Wheel(int delta) {
    return static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(static_cast<short>(delta)))
                               << 16);
}

class PanoramaNavigateTest : public ::testing::Test {
protected:
    void SetUp() override {
        HRESULT status = S_OK;
        item = new CVideoItem(nullptr, &status);
        ASSERT_TRUE(item->source);
        item->pan = 1;
        ASSERT_EQ(item->UpdatePanorama(), S_OK);
        navigator = item->panoramaNavigator;
        ASSERT_TRUE(navigator);
    }

    void Drag(int dx, int dy) {
        EXPECT_EQ(navigator->OnMouseEvent(0, WM_LBUTTONDOWN, 0, At(100, 100), 0), S_OK);
        EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEMOVE, 0, At(100 + dx, 100 + dy), 0), S_OK);
        EXPECT_EQ(navigator->OnMouseEvent(0, WM_LBUTTONUP, 0, At(100 + dx, 100 + dy), 0), S_OK);
    }

    ComPtr<CVideoItem> item;
    ComPtr<CPanoramaNavigate> navigator;
};

TEST_F(PanoramaNavigateTest, ADragTurnsTheViewByTheSourcesSizeAndTheZoom) {
    struct Case {
        const char* description;
        SIZE sourceSize;
        float zoom;
        int dx;
        int dy;
        float la;
        float fi;
    };
    const Case cases[] = {
        {"90 pixels right is a quarter turn", {537, 268}, 1, 90, 0, -1.5707964f, 0},
        {"270 pixels right wraps round", {537, 268}, 1, 270, 0, 1.570796f, 0},
        {"zoomed in turns slower", {537, 268}, 2, 90, 0, -0.7853982f, 0},
        {"a sizeless source divides by 10", {0, 0}, 1, 90, 0, -0.15707963f, 0},
        {"half the height per degree down", {537, 268}, 1, 0, 45, 0, -0.7853982f},
        {"far down stops at the pole", {537, 268}, 1, 0, 30000, 0, -1.5707963f},
        {"far up stops at the other", {537, 268}, 1, 0, -30000, 0, 1.5707963f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.description);
        item->source->nativeSize = test.sourceSize;
        item->R = test.zoom;
        item->la = 0;
        item->fi = 0;
        Drag(test.dx, test.dy);
        EXPECT_NEAR(item->la, test.la, 1e-5);
        EXPECT_NEAR(item->fi, test.fi, 1e-5);
        EXPECT_EQ(item->R, test.zoom);
    }
}

TEST_F(PanoramaNavigateTest, OnlyAPressedButtonDrags) {
    item->source->nativeSize = {537, 268};
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEMOVE, 0, At(50, 50), 0), S_OK);
    EXPECT_EQ(item->la, 0.0f);
    Drag(10, 10);
    const float la = item->la;
    const float fi = item->fi;
    // After the release, moves change nothing.
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEMOVE, 0, At(300, 300), 0), S_OK);
    EXPECT_EQ(item->la, la);
    EXPECT_EQ(item->fi, fi);
    // A double click starts a drag as a press does, from where it is.
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_LBUTTONDBLCLK, 0, At(0, 0), 0), S_OK);
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEMOVE, 0, At(0, 0), 0), S_OK);
    EXPECT_EQ(item->la, la);
}

TEST_F(PanoramaNavigateTest, TheWheelZoomsButNeverBelowOne) {
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEWHEEL, Wheel(120), 0, 0), S_OK);
    EXPECT_NEAR(item->R, 1.2f, 1e-6);
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEWHEEL, Wheel(-600), 0, 0), S_OK);
    EXPECT_EQ(item->R, 1.0f);
}

// The item turns its navigator on and off with "pan"; a navigator someone still holds after the
// item let it go, or after the item is gone, changes nothing and does not reach the item.
TEST_F(PanoramaNavigateTest, TheItemKeepsOneNavigatorWhilePanIsOn) {
    ICefBrowser* browser = item->GetInputReceiver();
    ASSERT_EQ(browser, static_cast<ICefBrowser*>(navigator.Get()));
    ComPtr<ICefBrowser> asked;
    EXPECT_EQ(browser->QueryInterface(uuidof<ICefBrowser>(),
                                      reinterpret_cast<void**>(asked.GetAddressOf())),
              S_OK);
    EXPECT_EQ(item->UpdatePanorama(), S_OK);
    EXPECT_EQ(item->GetInputReceiver(), browser) << "kept, not made again";

    CString off(u"0");
    EXPECT_EQ(AccessItemProperty(item.Get(), u"prop:pan", off, false, 255), S_OK);
    EXPECT_EQ(item->GetInputReceiver(), nullptr);
    EXPECT_EQ(navigator->m_item, nullptr);
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEWHEEL, Wheel(120), 0, 0), S_OK);
    EXPECT_EQ(item->R, 1.0f);

    CString on(u"1");
    EXPECT_EQ(AccessItemProperty(item.Get(), u"prop:pan", on, false, 255), S_OK);
    ASSERT_NE(item->GetInputReceiver(), nullptr);
    EXPECT_NE(item->GetInputReceiver(), browser);
    navigator = item->panoramaNavigator;
    item.Reset();
    EXPECT_EQ(navigator->m_item, nullptr);
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_MOUSEWHEEL, Wheel(120), 0, 0), S_OK);
}

TEST_F(PanoramaNavigateTest, ANavigatorIsNoPage) {
    EXPECT_EQ(navigator->Navigate(nullptr), E_NOTIMPL);
    EXPECT_EQ(navigator->LoadString(nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(navigator->Resize(10, 10), E_NOTIMPL);
    EXPECT_EQ(navigator->ExecuteScript(nullptr), E_NOTIMPL);
    EXPECT_EQ(navigator->OnMouseEvent(0, WM_KEYDOWN, 0, 0, 0), S_OK);
}

TEST(CreatePanoramaNavigateTest, AnswersTheFactorysFailures) {
    EXPECT_EQ(CreatePanoramaNavigate(nullptr), E_POINTER);
    haldor::app_testing::FailConstruction(typeid(CPanoramaNavigate), E_OUTOFMEMORY);
    CPanoramaNavigate* made = reinterpret_cast<CPanoramaNavigate*>(0x1);
    EXPECT_EQ(CreatePanoramaNavigate(&made), E_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    // The item keeps none then, and tries again next time.
    HRESULT status = S_OK;
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, &status);
    item->pan = 1;
    haldor::app_testing::FailConstruction(typeid(CPanoramaNavigate), E_OUTOFMEMORY);
    EXPECT_EQ(item->UpdatePanorama(), E_OUTOFMEMORY);
    EXPECT_EQ(item->GetInputReceiver(), nullptr);
    EXPECT_EQ(item->UpdatePanorama(), S_OK);
    EXPECT_NE(item->GetInputReceiver(), nullptr);
}

}  // namespace
