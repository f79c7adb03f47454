// A shown preview window of 200 by 100 pixels on a 64 by 32 output, driven by injected pointer
// and key events as a user drives it. Ten pixels are 0.05 of the width and 0.1 of the height.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/util/text_helpers.h"
#include "control/events/shell_page_test_support.h"
#include "platform/mfc/cwnd.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_position.h"
#include "scenes/preview_window_test_support.h"

namespace haldor::scenes::testing {

class PreviewEditingTest : public PreviewWindowTest {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    void SetUp() override {
        PreviewWindowTest::SetUp();
        view = &AddView(0, 0);
        ASSERT_TRUE(CreateWindowOf(*view, parent));
        window = view->m_videoDlg.get();
        ShowWindow(parent, SW_SHOW);
        window->ShowWindow(SW_SHOW);
        ASSERT_TRUE(::MoveWindow(window->GetSafeHwnd(), 0, 0, kWidth, kHeight, FALSE));
        scene = &AddScene();
        window->SetScene(scene);
        view->m_currentSceneRef = SceneRef(0);
        dialog.m_appEventQueue.SetPageHost(&shell);
        // Keys go to the focus window, as the preview takes the focus at a click.
        window->SetFocus();
        haldor::ui::testing::PumpUntilIdle();
    }

    void TearDown() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        // No key or button stays down for the next test.
        haldor::ui::testing::ResetInputState();
        PreviewWindowTest::TearDown();
    }

    CVideoItem& Place(const RectF& position) {
        CVideoItem& item = AddItem(*scene, RectText("1"));
        item.GetPosRect() = position;
        return item;
    }

    // The client point at (u, v) of the gestures: u = x / 200, v = y / 100.
    static POINT At(float u, float v) {
        return POINT{static_cast<LONG>(std::lround(u * kWidth)),
                     static_cast<LONG>(std::lround(v * kHeight))};
    }
    POINT Screen(POINT client) const {
        window->ClientToScreen(&client);
        return client;
    }

    // Pumps the queue as the program's loop does, the windows' pre-translation included.
    static void Pump() {
        MSG msg{};
        for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    void Pointer(haldor::ui::testing::PointerAction action, POINT client) {
        haldor::ui::testing::InjectPointer(action, Screen(client));
        Pump();
    }
    void MoveTo(POINT client) { Pointer(haldor::ui::testing::PointerAction::kMove, client); }
    // Hover, press, the moves, release: a user's drag.
    void Drag(POINT from, std::initializer_list<POINT> through) {
        using haldor::ui::testing::PointerAction;
        MoveTo(from);
        Pointer(PointerAction::kLeftDown, from);
        POINT last = from;
        for (const POINT point : through) {
            MoveTo(point);
            last = point;
        }
        Pointer(PointerAction::kLeftUp, last);
    }
    void Click(POINT at) { Drag(at, {}); }
    static void Key(BYTE key, bool down) {
        haldor::ui::testing::InjectKey(key, down);
        Pump();
    }
    static void Press(BYTE key) {
        Key(key, true);
        Key(key, false);
    }

    // The page's "AppOnEvent" calls of one event, as their argument texts.
    std::vector<std::u16string> Events(const std::u16string& name) const {
        std::vector<std::u16string> found;
        const std::u16string prefix = u"AppOnEvent('" + name + u"', ";
        for (const std::u16string& script : shell.scripts) {
            if (script.starts_with(prefix)) {
                found.push_back(script.substr(prefix.size()));
            }
        }
        return found;
    }

    static std::u16string Id(REFGUID id) {
        CString text;
        GuidToString(text, id);
        return text.GetString();
    }

    std::vector<CVideoItem*> Selection() const {
        std::vector<CVideoItem*> items;
        for (const ComPtr<CVideoItem>& item : window->m_selection) {
            items.push_back(item.Get());
        }
        return items;
    }

    RecordingShellPage shell;
    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
    CVideoPlaceConfig* scene = nullptr;
};

// Rectangles equal to a millionth, the precision positions are rounded to.
inline void ExpectRect(const RectF& actual, const RectF& expected, const char* what = "") {
    EXPECT_NEAR(actual.left, expected.left, 1e-5) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-5) << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-5) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-5) << what;
}

}  // namespace haldor::scenes::testing
