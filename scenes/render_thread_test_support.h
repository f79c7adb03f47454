// For the render thread's tests: a dialog whose render thread holds an engine and its clock as
// set-up leaves them, without the thread running, so that a test composes frames itself; views
// with their preview window and transition; and a window that collects what the dialog posts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "control/events/app_event_queue.h"
#include "control/events/shell_page_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "items/video_item.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_testing.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"
#include "scenes/effect_list_shaders.h"
#include "scenes/haldor_view.h"
#include "scenes/render_view_test_support.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_transition.h"

namespace render_thread_testing {

// The frame period the render thread's tests run at: 30 frames a second, in 100-ns units.
inline constexpr LONGLONG kFramePeriod = 333333;

// Gives the dialog's render thread an engine and a clock, as a successful set-up does.
inline void AttachEngine(CHaldorDlg& dialog) {
    ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
    CVideoThread& thread = *dialog.m_videoThread;
    ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                               reinterpret_cast<void**>(thread.m_engine.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(thread.m_engine.As(&thread.m_clock), S_OK);
}

// Registers a "fade" transition effect whose shader the engine takes, as the transition list
// holds one.
inline void RegisterFadeTransition(CHaldorDlg& dialog) {
    CJXEffectTransition fade;
    fade.id = u"fade";
    fade.pixelshader = u"float4 CustomPS(VS_TO_PS input) : SV_Target { return 0; }";
    dialog.m_transitionsList.entries[u"fade"] = fade;
    RegisterWithEngine(dialog.m_transitionsList, dialog.GetRenderEngine().Get());
}

// Lets go of everything the dialog holds of the engine and checks that no object is left.
inline void ReleaseEngine(CHaldorDlg& dialog) {
    dialog.m_videoThread->Stop();
    dialog.m_animatedItems.clear();
    dialog.m_randomNoiseObjects.clear();
    // Last first: a view that goes may still ask the dialog about the views before it.
    while (!dialog.m_views.empty()) {
        dialog.m_views.pop_back();
    }
    dialog.m_transitionsList.entries.clear();
    dialog.m_videoThread->m_shaders = {};
    dialog.m_videoThread->m_clock.Reset();
    dialog.m_videoThread->m_engine.Reset();
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
    com_testing::ResetComClassTable();
}

// Under the manual clock the render thread composes each frame ahead of its due time and then
// waits for the clock. Whenever a thread waits on the clock, this moves it on by `stepMs` (no more
// than a frame, so a frame is never missed), until `done` holds. False when the real-time limit
// passes first.
template <class Predicate>
bool RunFramesUntil(Predicate done, ULONGLONG stepMs = 33) {
    return haldor::testing::StepTheWaitsUntil(std::move(done), stepMs);
}

// A window of the test's thread that keeps what is posted to it.
class PostTarget {
public:
    PostTarget() {
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.lpszClassName = u"RenderThreadTestTarget";
            return RegisterClassW(&windowClass) != 0;
        }();
        EXPECT_TRUE(registered);
        hwnd = CreateWindowExW(0, u"RenderThreadTestTarget", u"", WS_POPUP, 0, 0, 16, 8, nullptr,
                               nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
    }
    ~PostTarget() { DestroyWindow(hwnd); }
    PostTarget(const PostTarget&) = delete;
    PostTarget& operator=(const PostTarget&) = delete;

    // Removes the waiting messages numbered `message` and answers their wParams, in order.
    std::vector<WPARAM> Take(UINT message) {
        std::vector<WPARAM> taken;
        MSG msg;
        while (PeekMessageW(&msg, hwnd, message, message, PM_REMOVE)) {
            taken.push_back(msg.wParam);
        }
        return taken;
    }

    HWND hwnd = nullptr;
};

}  // namespace render_thread_testing
