// Screen sources re-finding their windows among other programs' windows (test data in the
// window table), naming their targets, and choosing device-context capture.
#include "sources/screen_capture_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_parser2.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/ui/ui_testing.h"

namespace screen_capture_targets_test {

using haldor::ui::testing::ForeignWindow;

constexpr DWORD kEditorPid = 900061;
constexpr DWORD kOtherPid = 900062;
constexpr char16_t kEditorImage[] = u"\\Device\\HarddiskVolume1\\Apps\\Editor.exe";

class ScreenTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        process_testing::SetFakeProcesses({
            {.id = kEditorPid, .imagePath = kEditorImage},
            {.id = kOtherPid, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\Other.exe"},
        });
    }
    void TearDown() override {
        for (HWND window : windows) {
            haldor::ui::testing::DestroyForeignWindow(window);
        }
        haldor::ui::testing::SetMonitors({});
        process_testing::ResetProcesses();
    }

    HWND Window(const std::u16string& title, DWORD pid = kEditorPid,
                const std::u16string& className = u"EditorMain", bool visible = true,
                HWND parent = nullptr) {
        HWND window =
            haldor::ui::testing::CreateForeignWindow(ForeignWindow{.className = className,
                                                                   .title = title,
                                                                   .processId = pid,
                                                                   .rect = RECT{0, 0, 800, 600},
                                                                   .visible = visible,
                                                                   .parent = parent});
        EXPECT_NE(window, nullptr);
        windows.push_back(window);
        return window;
    }

    static INT64 Handle(HWND window) {
        return static_cast<INT64>(reinterpret_cast<std::intptr_t>(window));
    }

    // A window source text of `window` with `title`.
    static CString WindowText(INT64 handle, const std::u16string& title) {
        CString text;
        text.Format(
            u"<screen left=\"0\" top=\"0\" width=\"0\" height=\"0\" hwnd=\"%I64d\" "
            u"module=\"%s\" window=\"%s\" class=\"EditorMain\" wclient=\"1\" />",
            handle, kEditorImage, title.c_str());
        return text;
    }

    static std::string Attribute(const CString& text, const WCHAR* name) {
        CJXXMLParser2 parsed;
        EXPECT_EQ(parsed.LoadXml(text.GetString()), S_OK);
        return Narrow(parsed.GetValueString(name, u"<none>"));
    }

    std::vector<HWND> windows;
    CVideoSourcePlace settings;
};

TEST_F(ScreenTargetTest, AWindowThatStillFitsStays) {
    HWND editor = Window(u"notes.txt");
    settings.item = WindowText(Handle(editor), u"notes.txt");
    INT changed = -1;
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Attribute(settings.item, u"hwnd"), std::to_string(Handle(editor)));
    // Other attributes stay; the module is kept in lower case.
    EXPECT_EQ(Attribute(settings.item, u"wclient"), "1");
    EXPECT_EQ(Attribute(settings.item, u"module"), "\\device\\harddiskvolume1\\apps\\editor.exe");
}

TEST_F(ScreenTargetTest, AReopenedWindowIsFoundByApplicationAndTitle) {
    HWND closed = Window(u"notes.txt");
    settings.item = WindowText(Handle(closed), u"notes.txt");
    haldor::ui::testing::DestroyForeignWindow(closed);
    Window(u"notes.txt", kOtherPid);
    Window(u"other.txt");
    HWND reopened = Window(u"notes.txt");
    INT changed = 0;
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Attribute(settings.item, u"hwnd"), std::to_string(Handle(reopened)));
}

TEST_F(ScreenTargetTest, AHiddenWindowIsLookedForAndTheSameHandleCountsAsNoChange) {
    HWND editor = Window(u"notes.txt");
    settings.item = WindowText(Handle(editor), u"notes.txt");
    ASSERT_TRUE(
        haldor::ui::testing::SetForeignWindow(editor, ForeignWindow{.className = u"EditorMain",
                                                                    .title = u"notes.txt",
                                                                    .processId = kEditorPid,
                                                                    .rect = RECT{0, 0, 800, 600},
                                                                    .visible = false}));
    INT changed = 0;
    // Hidden, it is not capturable: gone.
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Attribute(settings.item, u"hwnd"), "0");
    // Once gone, staying gone is no change.
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 1);
    EXPECT_EQ(changed, 0);
}

TEST_F(ScreenTargetTest, TitleTrackingFollowsTheWindowAndWidensTheSearch) {
    HWND editor = Window(u"draft - Editor");
    settings.item = WindowText(Handle(editor), u"notes - Editor");
    settings.ScrCapTrackWindowTitle = 1;
    INT changed = 0;
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Attribute(settings.item, u"window"), "draft - Editor");

    // Without tracking, the old title is preferred over the stored window with a new title.
    HWND old = Window(u"notes - Editor");
    settings.item = WindowText(Handle(editor), u"notes - Editor");
    settings.ScrCapTrackWindowTitle = 0;
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Attribute(settings.item, u"hwnd"), std::to_string(Handle(old)));

    // Tracking titles, a window of the same class is found when none has the title.
    haldor::ui::testing::DestroyForeignWindow(old);
    haldor::ui::testing::DestroyForeignWindow(editor);
    HWND renamed = Window(u"report - Editor");
    settings.ScrCapTrackWindowTitle = 1;
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(Attribute(settings.item, u"hwnd"), std::to_string(Handle(renamed)));
    EXPECT_EQ(Attribute(settings.item, u"window"), "report - Editor");
    EXPECT_EQ(Attribute(settings.item, u"class"), "EditorMain");
}

TEST_F(ScreenTargetTest, DesktopTextsAreLeftAloneAndATextThatIsNoXmlFails) {
    settings.item = u"<screen left=\"10\" top=\"20\" width=\"300\" height=\"200\" />";
    INT changed = -1;
    EXPECT_EQ(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Attribute(settings.item, u"width"), "300");
    settings.item = u"not xml";
    EXPECT_LT(FillScreenSourceXml(settings, changed), 0);
    EXPECT_EQ(settings.item, u"not xml");
}

TEST_F(ScreenTargetTest, NamesWindowsRegionsAndMonitors) {
    haldor::ui::testing::SetMonitors({
        {RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", 96, true},
        {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}, u"\\\\.\\DISPLAY2", 96, false},
    });
    struct Case {
        const WCHAR* text;
        const char* name;
    };
    const Case cases[] = {
        {u"<screen left=\"0\" top=\"0\" width=\"1920\" height=\"1080\" />",
         "Desktop region (0, 0) - 1920 x 1080"},
        {u"<screen desktop=\"\\\\.\\DISPLAY2\" />", "Desktop 2 (1920, 0) - 1280 x 1024"},
        {u"<screen desktop=\"\\\\.\\DISPLAY9\" />", "Desktop (not available)"},
        {u"<screen module=\"C:\\Apps\\Editor.EXE\" window=\"notes\" />",
         "Window \"notes\" in \"editor.exe\" process"},
        {u"<screen module=\"Vendor.App_x!Main\" window=\"w\" left=\"5\" top=\"6\" width=\"7\" "
         u"height=\"8\" />",
         "Window region \"w\" in \"vendor.app_x!main\" process (5, 6) - 7 x 8"},
    };
    for (const Case& c : cases) {
        CString name = u"kept";
        EXPECT_EQ(DescribeScreenSource(c.text, name), S_OK);
        EXPECT_EQ(Narrow(name), c.name);
    }
    CString name = u"kept";
    EXPECT_LT(DescribeScreenSource(u"<screen", name), 0);
    EXPECT_EQ(name, u"kept");
}

TEST_F(ScreenTargetTest, DeviceContextCaptureIsNotForBrowserOrFrameWindows) {
    HWND plain = Window(u"notes");
    HWND browser = Window(u"page", kEditorPid, u"Chrome_WidgetWin_1");
    HWND inner = Window(u"", kEditorPid, u"Intermediate", true, browser);
    Window(u"", kEditorPid, u"Chrome_RenderWidgetHostHWND", true, inner);
    HWND frame = Window(u"app", kEditorPid, u"ApplicationFrameWindow");
    struct Case {
        INT64 handle;
        INT option;
        bool windowDc;
    };
    const Case cases[] = {
        {Handle(plain), 1, true},
        {Handle(plain), 0, false},
        {Handle(browser), 1, false},
        {Handle(frame), 1, false},
        {0, 1, false},
    };
    for (const Case& c : cases) {
        settings.item.Format(u"<screen hwnd=\"%I64d\" />", c.handle);
        settings.ScrCapOptCapture1 = c.option;
        EXPECT_EQ(UsesWindowDcCapture(settings), c.windowDc) << c.handle;
    }
    settings.item = u"no xml";
    settings.ScrCapOptCapture1 = 1;
    EXPECT_TRUE(UsesWindowDcCapture(settings));
}

TEST_F(ScreenTargetTest, ADeepWindowTreeIsSearchedOnce) {
    HWND parent = Window(u"root", kEditorPid, u"Root");
    HWND root = parent;
    for (int depth = 0; depth < 2000; ++depth) {
        parent = Window(u"", kEditorPid, u"Level", true, parent);
    }
    ChromeRenderSearch search;
    EXPECT_FALSE(FindChromeRenderWindow(root, search));
    EXPECT_EQ(search.visited.size(), 2001u);
}

}  // namespace screen_capture_targets_test
