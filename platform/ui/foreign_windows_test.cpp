#include "platform/ui/foreign_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/win_events.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace haldor::ui::testing {
namespace {

using ForeignWindowsTest = UiTest;

constexpr DWORD kGameProcess = 0x7FFF0101;

ForeignWindow GameWindow() {
    ForeignWindow game;
    game.className = u"GameFrame";
    game.title = u"Game";
    game.processId = kGameProcess;
    game.threadId = 77;
    game.rect = RECT{100, 100, 900, 700};
    game.applicationId = u"Maker.Game";
    return game;
}

std::u16string ClassOf(HWND hwnd) {
    WCHAR name[64] = {};
    int count = GetClassNameW(hwnd, name, 64);
    return std::u16string(name, static_cast<std::size_t>(count));
}

BOOL CollectWindow(HWND hwnd, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
    return TRUE;
}

TEST_F(ForeignWindowsTest, AStoreAppsWindowIsFoundByClassButNotEnumerated) {
    ForeignWindow store = GameWindow();
    store.className = u"ApplicationFrameWindow";
    store.immersive = true;
    HWND frame = CreateForeignWindow(store);
    HWND game = CreateForeignWindow(GameWindow());
    std::vector<HWND> listed;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&listed));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), frame), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), game), 1);
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"ApplicationFrameWindow", nullptr), frame);
    EXPECT_EQ(GetDesktopWindow() == frame || GetDesktopWindow() == game, false);
    EXPECT_FALSE(IsWindow(GetDesktopWindow()));
    DestroyForeignWindow(frame);
    DestroyForeignWindow(game);
}

TEST_F(ForeignWindowsTest, QueriesSeeAnotherProgramsWindowAsTestDataDescribesIt) {
    HWND game = CreateForeignWindow(GameWindow());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(IsWindow(game));
    DWORD processId = 0;
    EXPECT_EQ(GetWindowThreadProcessId(game, &processId), 77u);
    EXPECT_EQ(processId, kGameProcess);
    EXPECT_EQ(ClassOf(game), u"GameFrame");
    WCHAR title[16];
    EXPECT_EQ(GetWindowTextW(game, title, 16), 4);
    EXPECT_EQ(FindWindowW(u"GameFrame", u"Game"), game);
    EXPECT_TRUE(IsWindowVisible(game));
    EXPECT_FALSE(IsIconic(game));
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), game);
    std::u16string id;
    EXPECT_TRUE(ApplicationIdOfWindow(game, &id));
    EXPECT_EQ(id, u"Maker.Game");
    DWORD cloaked = 9;
    EXPECT_EQ(DwmGetWindowAttribute(game, DWMWA_CLOAKED, &cloaked, sizeof cloaked), S_OK);
    EXPECT_EQ(cloaked, 0u);

    ForeignWindow changed = GameWindow();
    changed.iconic = true;
    changed.cloaked = true;
    changed.layeredAlpha = 100;
    ASSERT_TRUE(SetForeignWindow(game, changed));
    EXPECT_TRUE(IsIconic(game));
    EXPECT_EQ(DwmGetWindowAttribute(game, DWMWA_CLOAKED, &cloaked, sizeof cloaked), S_OK);
    EXPECT_EQ(cloaked, DWM_CLOAKED_APP);
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(game, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 100);
    EXPECT_TRUE(DestroyForeignWindow(game));
    EXPECT_FALSE(IsWindow(game));
    EXPECT_EQ(DwmGetWindowAttribute(game, DWMWA_CLOAKED, &cloaked, sizeof cloaked), E_HANDLE);
}

TEST_F(ForeignWindowsTest, FramesHaveChildrenAndGoWithThem) {
    ForeignWindow frame = GameWindow();
    frame.className = u"ApplicationFrameWindow";
    HWND frameWindow = CreateForeignWindow(frame);
    ForeignWindow core = GameWindow();
    core.className = u"Windows.UI.Core.CoreWindow";
    core.rect = RECT{0, 0, 800, 600};
    core.parent = frameWindow;
    HWND coreWindow = CreateForeignWindow(core);
    ASSERT_NE(coreWindow, nullptr);
    EXPECT_EQ(GetParent(coreWindow), frameWindow);
    EXPECT_EQ(FindWindowExW(frameWindow, nullptr, u"Windows.UI.Core.CoreWindow", nullptr),
              coreWindow);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), coreWindow);
    EXPECT_TRUE(DestroyForeignWindow(frameWindow));
    EXPECT_FALSE(IsWindow(coreWindow));
}

TEST_F(ForeignWindowsTest, OurProgramCannotDestroyOrRunThemAndBadDataIsRefused) {
    HWND own = CreateRecordingWindow();
    HWND game = CreateForeignWindow(GameWindow());
    EXPECT_FALSE(DestroyWindow(game));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Messages are taken and go nowhere.
    EXPECT_TRUE(PostMessageW(game, WM_CLOSE, 0, 0));
    EXPECT_EQ(SendMessageW(game, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_TRUE(InvalidateRect(game, nullptr, TRUE));
    // Moving it changes only the data.
    ASSERT_TRUE(SetWindowPos(game, nullptr, 5, 6, 10, 10, SWP_NOZORDER));
    RECT rect{};
    GetWindowRect(game, &rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.right, 15);

    ForeignWindow ours = GameWindow();
    ours.processId = GetCurrentProcessId();
    EXPECT_EQ(CreateForeignWindow(ours), nullptr);
    ForeignWindow orphan = GameWindow();
    orphan.parent = own;
    EXPECT_EQ(CreateForeignWindow(orphan), nullptr);
    EXPECT_FALSE(SetForeignWindow(own, GameWindow()));
    EXPECT_FALSE(DestroyForeignWindow(own));
    EXPECT_TRUE(IsWindow(own));
    DestroyForeignWindow(game);
    DestroyWindow(own);
}

struct Foreground {
    HWND hwnd;
    DWORD thread;
    bool operator==(const Foreground&) const = default;
};
std::vector<Foreground> foregrounds;
void RecordForeground(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG, DWORD thread, DWORD) {
    foregrounds.push_back({hwnd, thread});
}

TEST_F(ForeignWindowsTest, SkipOwnProcessHearsOnlyForeignForegroundChanges) {
    foregrounds.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         RecordForeground, 0, 0, WINEVENT_SKIPOWNPROCESS);
    HWND own = CreateRecordingWindow();
    HWND game = CreateForeignWindow(GameWindow());
    ASSERT_TRUE(SetForegroundWindow(own));
    ASSERT_TRUE(SetForegroundWindow(game));
    EXPECT_EQ(GetForegroundWindow(), game);
    ASSERT_TRUE(SetForegroundWindow(own));
    EXPECT_EQ(GetForegroundWindow(), own);
    PumpUntilIdle();
    EXPECT_EQ(foregrounds, (std::vector<Foreground>{{game, 77}}));
    UnhookWinEvent(hook);
    DestroyForeignWindow(game);
    EXPECT_EQ(GetForegroundWindow(), own);
    DestroyWindow(own);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

}  // namespace
}  // namespace haldor::ui::testing
