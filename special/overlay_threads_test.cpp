// The in-game overlay against the threads that reach it at once: frames painted on the browser
// component's threads while clients come and go and a page of the same name replaces the page;
// page calls of layers on component threads while the opener closes and opens them; the game's
// input routed on the game-input thread while the overlay changes. Run under ThreadSanitizer by
// scripts/tsan.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/pipes/pipe_test_support.h"
#include "engines/companions/overlay_testing.h"
#include "htmlui/page_value_test_support.h"
#include "platform/kernel/threads.h"
#include "special/game_hook_message_thread.h"
#include "special/overlay_test_support.h"
#include "special/tovrel_page.h"

namespace overlay_threads_test {

using overlay_objects_testing::OverlayObjectsTest;

constexpr int kRounds = 20;

class OverlayThreadsTest : public OverlayObjectsTest {};

TEST_F(OverlayThreadsTest, FramesWhileClientsComeAndGoAndThePageIsReplaced) {
    ComPtr<ICefBrowser> first = OpenWindow(u"tovrel_demo");
    ASSERT_TRUE(first);
    const std::shared_ptr<browser_testing::TestPage> painting = PageIn(first.Get());
    const CString pipeName = TovrelPipeName(applicationName, u"demo");
    std::atomic<bool> done{false};
    std::thread painter([&] {
        const std::vector<BYTE> pixels(16 * 8 * 4, 0x40);
        while (!done) {
            painting->DeliverFrame(16, 8, pixels).wait();
        }
    });
    std::thread clients([&] {
        for (int i = 0; i < kRounds && !done; ++i) {
            pipe_testing::RawPeer client;
            if (client.Open(pipeName.GetString()) && i % 2 == 0) {
                pipe_testing::ReceivedMessage frame;
                client.ReadMessage(&frame);
            }
        }
    });
    for (int i = 0; i < kRounds / 4; ++i) {
        ASSERT_TRUE(OpenWindow(u"tovrel_demo"));
    }
    clients.join();
    done = true;
    painter.join();
    EXPECT_EQ(page->CallHostHere(u"CloseWindow", Texts({u"tovrel_demo"}), u"").result, kPageTrue);
}

TEST_F(OverlayThreadsTest, LayerCallsWhileTheOpenerClosesAndOpensTheLayer) {
    const ComPtr<ICefBrowser> overlay = OpenWindow(u"overlay");
    ASSERT_TRUE(overlay);
    const std::shared_ptr<browser_testing::TestPage> overlayPage = PageIn(overlay.Get());
    ComPtr<ICefBrowser> layer = OpenWindow(u"layer_chat");
    ASSERT_TRUE(layer);
    const std::shared_ptr<browser_testing::TestPage> layerPage = PageIn(layer.Get());
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::thread calls([&] {
        while (!done) {
            for (const auto& [caller, name, arguments] :
                 {std::tuple{overlayPage, std::u16string(u"SetLayerVisible"),
                             Texts({u"chat", u"0"})},
                  std::tuple{overlayPage, std::u16string(u"GetLayerPosition"), Texts({u"chat"})},
                  std::tuple{layerPage, std::u16string(u"SetOrder"), Texts({u"4"})},
                  std::tuple{layerPage, std::u16string(u"GetBrowserZoom"), Texts({})}}) {
                const HRESULT status = caller->CallHostHere(name, arguments).status;
                EXPECT_TRUE(status == S_OK || status == E_UNEXPECTED) << status;
                ++answered;
            }
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(page->CallHostHere(u"CloseWindow", Texts({u"layer_chat"}), u"").result,
                  kPageTrue);
        ASSERT_TRUE(OpenWindow(u"layer_chat"));
    }
    EXPECT_EQ(page->CallHostHere(u"CloseWindow", Texts({u"overlay"}), u"").result, kPageTrue);
    done = true;
    calls.join();
    EXPECT_GT(answered.load(), 0);
}

TEST_F(OverlayThreadsTest, TheGamesInputReachesTheOverlayWhileItChanges) {
    ASSERT_TRUE(OpenWindow(u"overlay"));
    CZorvicVesmarHookMsgThr& input = mainDialog().m_gameHookMessageThread;
    ASSERT_EQ(input.Start(), S_OK);
    input.SetControlWindow(reinterpret_cast<HWND>(INT_PTR{0x1234}), 0);
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int i = 0; !done; ++i) {
            const LPARAM point = static_cast<LPARAM>(((i % 200) << 16) | (i % 300));
            PostThreadMessageW(input.ThreadId(),
                               WM_USER + (i % 3 == 0 ? WM_LBUTTONDOWN : WM_MOUSEMOVE), 0, point);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(OpenWindow(u"layer_hud"));
        if (i % 5 == 0) {
            ASSERT_TRUE(OpenWindow(u"overlay"));
        }
    }
    done = true;
    game.join();
    input.SetControlWindow(nullptr, 0);
    input.Stop();
}

}  // namespace overlay_threads_test
