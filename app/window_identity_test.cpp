// Naming other programs' windows for capture, over foreign windows of the window table.
#include "app/window_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/window_process_helpers.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"

namespace {

using haldor::ui::testing::ForeignWindow;

constexpr DWORD kDesktopProgram = 0x7FFF0201;
constexpr DWORD kFrameHost = 0x7FFF0202;
constexpr DWORD kPackagedApp = 0x7FFF0203;
constexpr const char16_t* kFrameClass = u"ApplicationFrameWindow";
constexpr const char16_t* kCoreClass = u"Windows.UI.Core.CoreWindow";

class WindowIdentityTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        process_testing::SetFakeProcesses({
            {.id = kDesktopProgram, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\editor.exe"},
            {.id = kFrameHost, .imagePath = u"\\Device\\HarddiskVolume1\\Sys\\framehost.exe"},
            {.id = kPackagedApp, .imagePath = u"\\Device\\HarddiskVolume1\\Store\\calc.exe"},
        });
    }
    void TearDown() override {
        for (HWND window : made_) {
            haldor::ui::testing::DestroyForeignWindow(window);
        }
        process_testing::ResetProcesses();
    }

    HWND Make(std::u16string className, std::u16string title, DWORD processId,
              HWND parent = nullptr, RECT rect = RECT{0, 0, 400, 300}) {
        ForeignWindow window;
        window.className = std::move(className);
        window.title = std::move(title);
        window.processId = processId;
        window.threadId = 5;
        window.rect = rect;
        window.parent = parent;
        const HWND made = haldor::ui::testing::CreateForeignWindow(window);
        EXPECT_NE(made, nullptr);
        if (parent == nullptr) {
            made_.push_back(made);
        }
        return made;
    }
    // A packaged application's frame, with its core window when asked.
    HWND MakeFrame(const std::u16string& title, bool withCore) {
        const HWND frame = Make(kFrameClass, title, kFrameHost);
        if (withCore) {
            Make(kCoreClass, title, kPackagedApp, frame);
        }
        return frame;
    }

    static std::vector<HWND> Capturable() {
        std::vector<HWND> windows;
        EnumTopLevelWindows(EnumCapturableWindowsProc, reinterpret_cast<LPARAM>(&windows));
        return windows;
    }
    static bool Offered(HWND window) {
        const std::vector<HWND> windows = Capturable();
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }

    std::vector<HWND> made_;
};

TEST_F(WindowIdentityTest, OnlyOtherProgramsWindowsThatShowSomethingAreOffered) {
    const HWND editor = Make(u"EditorWindow", u"Notes - Editor", kDesktopProgram);
    const HWND shell = Make(u"Progman", u"Program Manager", kDesktopProgram);
    const HWND shellLike = Make(u"Progman", u"Program Manager 2", kDesktopProgram);
    const HWND captureFrame = Make(u"Frame", u"JXScrCapFrameBox", kDesktopProgram);
    const HWND untitled = Make(u"Tool", u"", kDesktopProgram);
    const HWND empty = Make(u"Tool", u"Empty", kDesktopProgram, nullptr, RECT{10, 10, 10, 50});
    const HWND core = Make(kCoreClass, u"Stray core", kPackagedApp);
    const HWND running = MakeFrame(u"Calculator", true);
    const HWND suspended = MakeFrame(u"Mail", false);
    // The class compares with letter case: this is not a frame, and is offered.
    const HWND frameLike = Make(u"applicationframewindow", u"Look-alike", kDesktopProgram);

    ForeignWindow hidden;
    hidden.className = u"Tool";
    hidden.title = u"Hidden";
    hidden.processId = kDesktopProgram;
    hidden.rect = RECT{0, 0, 50, 50};
    hidden.visible = false;
    const HWND invisible = haldor::ui::testing::CreateForeignWindow(hidden);
    made_.push_back(invisible);
    // The program's own window is never offered.
    const HWND own = haldor::ui::testing::CreateRecordingWindow(nullptr, WS_VISIBLE, u"Own");

    const struct {
        const char* name;
        HWND window;
        bool offered;
    } cases[] = {
        {"a desktop program's window", editor, true},
        {"the desktop shell", shell, false},
        {"a title that only begins like the shell's", shellLike, true},
        {"the program's capture frame", captureFrame, false},
        {"no title", untitled, false},
        {"an empty rectangle", empty, false},
        {"a core window on its own", core, false},
        {"a frame with its core window", running, true},
        {"a frame without a core window", suspended, false},
        {"a class that differs in letter case only", frameLike, true},
        {"a hidden window", invisible, false},
        {"the program's own window", own, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Offered(c.window), c.offered) << c.name;
    }
    DestroyWindow(own);
}

TEST_F(WindowIdentityTest, ProcessesAreFoundThroughTheFrameToItsCoreWindow) {
    const HWND running = MakeFrame(u"Calculator", true);
    const HWND suspended = MakeFrame(u"Mail", false);
    const HWND editor = Make(u"EditorWindow", u"Notes", kDesktopProgram);

    EXPECT_EQ(GetWindowProcessId(running), kPackagedApp);
    EXPECT_EQ(GetWindowProcessId(suspended), 0u);
    EXPECT_EQ(GetWindowProcessId(editor), kDesktopProgram);
    EXPECT_EQ(GetWindowProcessId(nullptr), 0u);

    CString image(u"kept");
    GetWindowProcessImageName(running, image);
    EXPECT_EQ(image, CString(u"\\Device\\HarddiskVolume1\\Store\\calc.exe"));
    // Without a core window the frame's own process, its host, answers.
    GetWindowProcessImageName(suspended, image);
    EXPECT_EQ(image, CString(u"\\Device\\HarddiskVolume1\\Sys\\framehost.exe"));
    image = u"kept";
    GetWindowProcessImageName(nullptr, image);
    EXPECT_EQ(image, CString(u"kept"));
}

TEST_F(WindowIdentityTest, AnApplicationIdNamesTheWindowBeforeItsProcessImage) {
    ForeignWindow packaged;
    packaged.className = u"Tool";
    packaged.title = u"Store app";
    packaged.processId = kPackagedApp;
    packaged.rect = RECT{0, 0, 50, 50};
    packaged.applicationId = u"Maker.Calculator_8wekyb!App";
    const HWND withId = haldor::ui::testing::CreateForeignWindow(packaged);
    made_.push_back(withId);
    const HWND classic = Make(u"EditorWindow", u"Notes", kDesktopProgram);

    CString identity(u"stale");
    GetWindowAppIdentity(withId, identity);
    EXPECT_EQ(identity, CString(u"Maker.Calculator_8wekyb!App"));
    GetWindowAppIdentity(classic, identity);
    EXPECT_EQ(identity, CString(u"\\Device\\HarddiskVolume1\\Apps\\editor.exe"));
    GetWindowAppIdentity(nullptr, identity);
    EXPECT_EQ(identity, CString());

    CString id(u"kept");
    GetWindowAppUserModelId(classic, id);
    EXPECT_EQ(id, CString(u"kept"));
    GetWindowAppUserModelId(withId, id);
    EXPECT_EQ(id, CString(u"Maker.Calculator_8wekyb!App"));
}

TEST_F(WindowIdentityTest, ClassNamesAndTitlesAreRead) {
    const std::u16string longClass(300, u'c');
    const std::u16string longTitle(5000, u't');
    const HWND window = Make(longClass, longTitle, kDesktopProgram);

    CString className(u"stale");
    GetWindowClassName(window, className);
    EXPECT_EQ(className.str(), longClass.substr(0, 255));
    GetWindowClassName(nullptr, className);
    EXPECT_EQ(className, CString());

    CString title(u"stale");
    GetWindowTextString(window, title);
    EXPECT_EQ(title.str(), longTitle);
    GetWindowTextString(nullptr, title);
    EXPECT_EQ(title, CString());
}

}  // namespace
