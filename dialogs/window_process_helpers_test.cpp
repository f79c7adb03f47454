// Which of other programs' windows are offered for capture, and in what order they are listed,
// over foreign windows of the window table.
#include "dialogs/window_process_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/ui/ui_test_support.h"

namespace {

using haldor::ui::testing::ForeignWindow;

constexpr DWORD kProgram = 0x7FFF0301;
constexpr DWORD kFrameHost = 0x7FFF0302;
constexpr DWORD kStoreApp = 0x7FFF0303;
constexpr DWORD kImpostor = 0x7FFF0304;

class WindowHelpersTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        process_testing::SetFakeProcesses({
            {.id = kProgram, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\editor.exe"},
            {.id = kFrameHost,
             .imagePath = u"\\Device\\HarddiskVolume1\\Windows\\APPLICATIONFRAMEHOST.EXE"},
            {.id = kStoreApp, .imagePath = u"\\Device\\HarddiskVolume1\\Store\\calc.exe"},
            {.id = kImpostor, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\FrameHost.exe"},
        });
    }
    void TearDown() override {
        for (HWND window : made_) {
            haldor::ui::testing::DestroyForeignWindow(window);
        }
        process_testing::ResetProcesses();
    }
    HWND Make(ForeignWindow window) {
        if (window.processId == 0) {
            window.processId = kProgram;
        }
        if (window.rect.right == 0) {
            window.rect = RECT{0, 0, 400, 300};
        }
        const HWND made = haldor::ui::testing::CreateForeignWindow(window);
        EXPECT_NE(made, nullptr);
        if (window.parent == nullptr) {
            made_.push_back(made);
        }
        return made;
    }
    HWND Plain(const std::u16string& className, const std::u16string& title) {
        ForeignWindow window;
        window.className = className;
        window.title = title;
        return Make(window);
    }
    // A store app's frame owned by `host`, with its app's core window inside when asked.
    HWND Frame(DWORD host, bool withCore, bool cloaked = false, bool immersive = false) {
        ForeignWindow frame;
        frame.className = u"ApplicationFrameWindow";
        frame.title = u"Calculator";
        frame.processId = host;
        frame.cloaked = cloaked;
        frame.immersive = immersive;
        const HWND made = Make(frame);
        if (withCore) {
            ForeignWindow core;
            core.className = u"Windows.UI.Core.CoreWindow";
            core.title = u"Calculator";
            core.processId = kStoreApp;
            core.rect = RECT{0, 0, 400, 300};
            core.parent = made;
            Make(core);
        }
        return made;
    }

    std::vector<HWND> made_;
};

TEST_F(WindowHelpersTest, OnlyWindowsThatShowSomethingOfAnotherProgramAreCapturable) {
    ForeignWindow transparent;
    transparent.className = u"Overlay";
    transparent.title = u"Overlay";
    transparent.layeredAlpha = 0;
    ForeignWindow faint = transparent;
    faint.layeredAlpha = 1;
    ForeignWindow minimised;
    minimised.className = u"Editor";
    minimised.title = u"Notes";
    minimised.iconic = true;
    ForeignWindow cloaked;
    cloaked.className = u"Editor";
    cloaked.title = u"Elsewhere";
    cloaked.cloaked = true;
    const HWND own = haldor::ui::testing::CreateRecordingWindow(nullptr, WS_VISIBLE, u"Own");

    const struct {
        const char* name;
        HWND window;
        bool withoutMinimised;
        bool withMinimised;
    } cases[] = {
        {"a program's window", Plain(u"Editor", u"Notes"), true, true},
        {"a fully transparent layered window", Make(transparent), false, false},
        {"a faint layered window", Make(faint), true, true},
        {"the taskbar", Plain(u"Shell_TrayWnd", u"Taskbar"), false, false},
        {"the second taskbar", Plain(u"Shell_SecondaryTrayWnd", u"Taskbar"), false, false},
        {"the desktop shell", Plain(u"Progman", u"Program Manager"), false, false},
        {"the capture frame", Plain(u"Frame", u"JXScrCapFrameBox"), false, false},
        {"an untitled window", Plain(u"Editor", u""), false, false},
        {"a bare core window", Plain(u"Windows.UI.Core.CoreWindow", u"Calc"), false, false},
        {"the program's own window", own, false, false},
        {"a minimised window", Make(minimised), false, true},
        {"a cloaked window", Make(cloaked), false, false},
        {"a frame showing its app", Frame(kFrameHost, true), true, true},
        {"a frame without its app", Frame(kFrameHost, false), false, true},
        {"a cloaked frame showing its app", Frame(kFrameHost, true, true), false, false},
        {"a cloaked frame without its app", Frame(kFrameHost, false, true), false, true},
        {"a frame of another host", Frame(kImpostor, true), false, false},
        {"no window", nullptr, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCapturableWindow(c.window, false), c.withoutMinimised) << c.name;
        EXPECT_EQ(IsCapturableWindow(c.window, true), c.withMinimised) << c.name;
    }
    DestroyWindow(own);
    EXPECT_FALSE(IsCapturableWindow(own, true));
}

// Frames the top-level enumeration leaves out come first; every window comes once.
TEST_F(WindowHelpersTest, TheListGivesHiddenFramesFirstAndEveryWindowOnce) {
    const HWND editor = Plain(u"Editor", u"Notes");
    const HWND listedFrame = Frame(kFrameHost, true);
    const HWND hiddenFrame = Frame(kFrameHost, true, false, true);
    const HWND minimisedTool = [&] {
        ForeignWindow tool;
        tool.className = u"Tool";
        tool.title = u"Tool";
        tool.iconic = true;
        return Make(tool);
    }();

    std::vector<HWND> visited;
    auto record = [](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    };
    ASSERT_TRUE(EnumTopLevelWindows(record, reinterpret_cast<LPARAM>(&visited)));
    ASSERT_FALSE(visited.empty());
    EXPECT_EQ(visited.front(), hiddenFrame);
    for (HWND window : {editor, listedFrame, hiddenFrame}) {
        EXPECT_EQ(std::count(visited.begin(), visited.end(), window), 1);
    }

    // The collecting callback keeps the capturable ones, minimised included.
    std::vector<HWND> capturable;
    ASSERT_TRUE(
        EnumTopLevelWindows(CollectCapturableWindow, reinterpret_cast<LPARAM>(&capturable)));
    EXPECT_EQ(capturable.front(), hiddenFrame);
    EXPECT_EQ(std::count(capturable.begin(), capturable.end(), minimisedTool), 1);
    EXPECT_EQ(std::count(capturable.begin(), capturable.end(), editor), 1);
}

TEST_F(WindowHelpersTest, ACallbackThatStopsEndsTheListAndANullOneIsRefused) {
    Plain(u"Editor", u"Notes");
    Plain(u"Editor", u"More notes");
    int calls = 0;
    auto stop = [](HWND, LPARAM count) -> BOOL {
        ++*reinterpret_cast<int*>(count);
        return FALSE;
    };
    EXPECT_FALSE(EnumTopLevelWindows(stop, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 1);
    SetLastError(0);
    EXPECT_FALSE(EnumTopLevelWindows(nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(StringEndsWithNoCaseTest, TheSuffixIsComparedWithoutCase) {
    const struct {
        const WCHAR* text;
        const WCHAR* suffix;
        bool expected;
    } cases[] = {
        {u"C:\\Apps\\TOOL.EXE", u".exe", true},
        {u"tool.exe", u"\\tool.exe", false},
        {u"x", u"", true},
        {nullptr, u"", true},
        {u"x.exe", nullptr, false},
        {u"exe", u".exe", false},
        {u"a.dll", u".exe", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringEndsWithNoCase(c.text, c.suffix), c.expected)
            << (c.text ? "text" : "null") << " / " << (c.suffix ? "suffix" : "null");
    }
}

}  // namespace
