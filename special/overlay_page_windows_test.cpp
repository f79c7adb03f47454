// The windows a page opens for the in-game overlay: overlay objects and layers in the main
// dialog's slots and maps, made by the window's name and closed by "CloseWindow".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/companions/overlay_testing.h"
#include "htmlui/page_request_dialogs.h"
#include "htmlui/page_value_test_support.h"
#include "platform/com/com_object.h"
#include "special/haldor_overlay_layer.h"
#include "special/overlay_test_support.h"

namespace overlay_page_windows_test {

using overlay_objects_testing::OverlayObjectsTest;

class OverlayPageWindowsTest : public OverlayObjectsTest {
protected:
    // The ids of the overlay's objects released so far, in order.
    static std::vector<std::string> Released() {
        std::vector<std::string> ids;
        for (const JournalEntry& entry : companions_testing::Journal().EntriesOf("Released")) {
            ids.push_back(entry.object);
        }
        return ids;
    }
    bool Close(const std::u16string& name) {
        return page->CallHostHere(u"CloseWindow", Texts({name}), u"").result == kPageTrue;
    }
};

// "overlay" and "overlaym" make the two slots' objects, each with its own component attached to
// the opening dialog and its page's browser; the browser is created with the window's options.
TEST_F(OverlayPageWindowsTest, AnOverlayObjectOwnsAComponentAttachedToItsOpener) {
    CHtmlWindowParams options;
    ParseHtmlWindowParams(options, u"flags:17301504");  // 0x80000 | 0x1000000
    dialog->m_windowOptions.SetWindowParams(u"overlaym", options);
    const ComPtr<ICefBrowser> first = OpenWindow(u"overlay");
    const ComPtr<ICefBrowser> second = OpenWindow(u"overlaym");
    ASSERT_TRUE(first && second);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        const ComPtr<CHaldorOverlayLayer> overlay = Overlay(slot);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->m_mMark, slot);
        EXPECT_EQ(overlay->m_browser.Get(), (slot == 0 ? first : second).Get());
        const auto component = overlay_testing::Inspect(overlay->m_component.Get());
        ASSERT_TRUE(component);
        EXPECT_TRUE(component->attached);
        EXPECT_EQ(component->dialog, dialog->m_hWnd);
        EXPECT_EQ(component->browser, overlay->m_browser.Get());
    }
    const auto plain = browser_testing::Inspect(first.Get());
    const auto configured = browser_testing::Inspect(second.Get());
    ASSERT_TRUE(plain && configured);
    EXPECT_TRUE(plain->created);
    EXPECT_EQ(plain->frameRate, 30u);
    EXPECT_EQ(configured->frameRate, 60u);
    EXPECT_NE(configured->configuration.find(u"exclusivezoom=\"1\""), std::u16string::npos);
    // The page hears its own callback, not the opener's.
    EXPECT_TRUE(plain->hasCallback);
}

// An object that cannot be made whole leaves its slot empty, and the browser is not taken.
TEST_F(OverlayPageWindowsTest, AFailedOverlayLeavesItsSlotEmpty) {
    ASSERT_TRUE(OpenWindow(u"overlay"));
    companions_testing::Failures().Add("Attach", E_FAIL, 1, "Overlay");
    EXPECT_FALSE(OpenWindow(u"overlay"));
    EXPECT_FALSE(Overlay(0));
    EXPECT_FALSE(OpenWindow(u"layer_chat")) << "no overlay to hold a layer";
}

// Layers go into the object of their kind, by name; a layer of the same name replaces one, and
// one that cannot be added leaves none.
TEST_F(OverlayPageWindowsTest, LayersAreKeptByNameInTheirOverlay) {
    ASSERT_TRUE(OpenWindow(u"overlay"));
    EXPECT_FALSE(OpenWindow(u"layer_")) << "a layer needs a name";
    EXPECT_FALSE(OpenWindow(u"layerm_chat")) << "no \"overlaym\" object";
    const ComPtr<ICefBrowser> chat = OpenWindow(u"layer_chat");
    ASSERT_TRUE(chat);
    ComPtr<CHaldorOverlayLayer> layer = Layer(0, u"chat");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->m_name, CString(u"chat"));
    EXPECT_EQ(layer->m_browser.Get(), chat.Get());
    EXPECT_EQ(overlay_testing::Inspect(Overlay(0)->m_component.Get())->layers.at(0).content,
              chat.Get());

    // The first page is still held, so the replacement's page cannot be at its address.
    layer.Reset();
    const ComPtr<ICefBrowser> replacement = OpenWindow(u"layer_chat");
    ASSERT_TRUE(replacement);
    ASSERT_NE(replacement.Get(), chat.Get());
    layer = Layer(0, u"chat");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->m_browser.Get(), replacement.Get());
    layer.Reset();
    EXPECT_TRUE(overlay_testing::Inspect(Overlay(0)->m_component.Get())->layers.at(0).released)
        << "the replaced layer let go of its component layer";
    companions_testing::Failures().Add("AddLayer", E_FAIL, 1, "Overlay");
    EXPECT_FALSE(OpenWindow(u"layer_chat"));
    EXPECT_FALSE(Layer(0, u"chat")) << "the layer it was to replace went";
}

// The executor's layers show a render object of the opener in place of a browser.
TEST_F(OverlayPageWindowsTest, AnExecutorLayerShowsItsWorkspace) {
    const ComPtr<IUnknown> workspace(new ComObject<IUnknown>());
    EXPECT_FALSE(AddOverlayLayer(*dialog, 0, u"score", workspace.Get())) << "no overlay yet";
    ASSERT_TRUE(OpenWindow(u"overlay"));
    EXPECT_FALSE(AddOverlayLayer(*dialog, 0, u"", workspace.Get()));
    ASSERT_TRUE(AddOverlayLayer(*dialog, 0, u"score", workspace.Get()));
    const ComPtr<CHaldorOverlayLayer> layer = Layer(0, u"score");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->m_content.Get(), workspace.Get());
    EXPECT_FALSE(layer->m_browser);
    EXPECT_EQ(overlay_testing::Inspect(Overlay(0)->m_component.Get())->layers.at(0).content,
              workspace.Get());
}

// "CloseWindow" releases an object with its layers, or one layer of an object that has its
// component; an object lets go of its layers (and their component layers) before its component.
TEST_F(OverlayPageWindowsTest, ClosingReleasesTheLayersBeforeTheComponent) {
    ASSERT_TRUE(OpenWindow(u"overlay"));
    ASSERT_TRUE(OpenWindow(u"layer_chat"));
    ASSERT_TRUE(OpenWindow(u"layer_score"));
    EXPECT_FALSE(Close(u"layerm_chat")) << "no \"overlaym\" object";
    EXPECT_FALSE(Close(u"layer_")) << "no layer name";
    const std::string chatLayer = overlay_testing::IdOf(Layer(0, u"chat")->m_componentLayer.Get());
    const std::string scoreLayer =
        overlay_testing::IdOf(Layer(0, u"score")->m_componentLayer.Get());
    const std::string component = overlay_testing::IdOf(Overlay(0)->m_component.Get());
    companions_testing::Journal().Clear();
    EXPECT_TRUE(Close(u"layer_chat"));
    EXPECT_FALSE(Layer(0, u"chat"));
    EXPECT_EQ(Released(), std::vector<std::string>{chatLayer});
    EXPECT_TRUE(Close(u"layer_gone")) << "the object has its component";

    companions_testing::Journal().Clear();
    EXPECT_TRUE(Close(u"overlay"));
    EXPECT_FALSE(Overlay(0));
    EXPECT_EQ(Released(), (std::vector<std::string>{scoreLayer, component}));
    EXPECT_TRUE(Close(u"overlaym")) << "an empty slot is closed too";
}

// An overlay's page runs at no more than the page that opened it: its resource requests are
// served at the opener's level.
TEST_F(OverlayPageWindowsTest, AnOverlayPageRunsAtItsOpenersLevel) {
    JoinGroup(10);
    ASSERT_TRUE(OpenWindow(u"overlay"));
    ASSERT_TRUE(OpenWindow(u"layer_chat"));
    EXPECT_EQ(Overlay(0)->m_pageLevel, 10u);
    EXPECT_EQ(Layer(0, u"chat")->m_pageLevel, 10u);
}

}  // namespace overlay_page_windows_test
