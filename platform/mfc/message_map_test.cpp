#include "platform/mfc/message_map.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

#include "platform/clock/clock_testing.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/ui/keyboard_input.h"

namespace {

using haldor::mfc::testing::Log;
using haldor::mfc::testing::MfcTest;

constexpr UINT kPrivateMessage = WM_USER + 9;
constexpr UINT kUnmappedMessage = WM_USER + 29;
constexpr int kMapButtonId = 500;
constexpr int kMapListId = 300;

class CBaseWindow : public CWnd {
public:
    Log log;

protected:
    afx_msg void OnTimer(UINT_PTR id) { log.push_back("base timer " + std::to_string(id)); }
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
        log.push_back("private " + std::to_string(wParam) + " " + std::to_string(lParam));
        return static_cast<LRESULT>(wParam * 2);
    }
    afx_msg void OnBaseCommand() { log.push_back("base command"); }
    afx_msg void OnSize(UINT type, int cx, int cy) {
        log.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" +
                      std::to_string(cy));
        CWnd::OnSize(type, cx, cy);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWindow, CWnd)
ON_WM_TIMER()
ON_WM_SIZE()
ON_MESSAGE(kPrivateMessage, &CBaseWindow::OnPrivate)
ON_COMMAND(100, &CBaseWindow::OnBaseCommand)
END_MESSAGE_MAP()

class CDerivedWindow : public CBaseWindow {
protected:
    afx_msg void OnTimer(UINT_PTR id) { log.push_back("derived timer " + std::to_string(id)); }
    afx_msg void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    afx_msg void OnListClick(NMHDR* header, LRESULT* result) {
        log.push_back("list click " + std::to_string(header->idFrom));
        *result = 42;
    }
    afx_msg void OnListDoubleClick(UINT id, NMHDR*, LRESULT* result) {
        log.push_back("double click " + std::to_string(id));
        *result = 7;
    }
    afx_msg void OnButton() { log.push_back("parent clicked"); }
    afx_msg int OnCreate(LPCREATESTRUCT create) {
        log.push_back("create " + std::to_string(std::u16string_view(create->lpszName).size()));
        return CBaseWindow::OnCreate(create);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWindow, CBaseWindow)
ON_WM_CREATE()
ON_WM_TIMER()
ON_COMMAND_RANGE(200, 209, &CDerivedWindow::OnRange)
ON_NOTIFY(NM_CLICK, kMapListId, &CDerivedWindow::OnListClick)
ON_NOTIFY_RANGE(NM_DBLCLK, 400, 410, &CDerivedWindow::OnListDoubleClick)
ON_BN_CLICKED(kMapButtonId, &CDerivedWindow::OnButton)
END_MESSAGE_MAP()

// A control that sees its own notifications first; with `passOn` the parent sees them too.
class CReflectingControl : public CWnd {
public:
    CReflectingControl(Log& log, bool passOn) : log_(log), passOn_(passOn) {}

protected:
    afx_msg BOOL OnClickedEx() {
        log_.push_back("control clicked");
        return passOn_ ? FALSE : TRUE;
    }
    afx_msg void OnReflectedClick(NMHDR*, LRESULT* result) {
        log_.push_back("control notify");
        *result = 9;
    }

    DECLARE_MESSAGE_MAP()

private:
    Log& log_;
    bool passOn_;
};

BEGIN_MESSAGE_MAP(CReflectingControl, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingControl::OnClickedEx)
ON_NOTIFY_REFLECT(NM_CLICK, &CReflectingControl::OnReflectedClick)
END_MESSAGE_MAP()

class MessageMapTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(window.CreateEx(0, nullptr, u"main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                    nullptr, nullptr));
        window.log.clear();
    }

    LRESULT Notify(HWND from, UINT_PTR id, UINT code) {
        NMHDR header{from, id, code};
        return window.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
    }

    CDerivedWindow window;
};

TEST_F(MessageMapTest, CreationReachesTheObjectFromTheFirstMessage) {
    CDerivedWindow other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(other.log, Log({"create 3"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(other.m_hWnd), &other);
}

TEST_F(MessageMapTest, PrivateMessageSentAndPostedReachesItsHandler) {
    EXPECT_EQ(window.SendMessage(kPrivateMessage, 21, 5), 42);
    ASSERT_TRUE(window.PostMessage(kPrivateMessage, 3, 4));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(window.log, Log({"private 21 5", "private 3 4"}));
}

TEST_F(MessageMapTest, DerivedEntryWinsAndBaseEntriesStillServe) {
    window.SendMessage(WM_TIMER, 101);
    window.SendMessage(WM_COMMAND, 100);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(100, 1));  // the same command from an accelerator
    window.MoveWindow(0, 0, 320, 240);
    EXPECT_EQ(window.log,
              Log({"derived timer 101", "base command", "base command", "size 0 320x240"}));
}

TEST_F(MessageMapTest, TimerOfTheWindowReachesItsHandlerUntilKilled) {
    haldor::ManualClock clock(1000);
    EXPECT_EQ(window.SetTimer(101, 100), 101u);
    haldor::ui::testing::AdvanceAndPump(100);
    EXPECT_TRUE(window.KillTimer(101));
    haldor::ui::testing::AdvanceAndPump(300);
    EXPECT_EQ(window.log, Log({"derived timer 101"}));
}

TEST_F(MessageMapTest, CommandRangeCoversItsIdsOnly) {
    for (WPARAM id : {199, 200, 205, 209, 210}) {
        window.SendMessage(WM_COMMAND, id);
    }
    EXPECT_EQ(window.log, Log({"range 200", "range 205", "range 209"}));
}

TEST_F(MessageMapTest, NotificationsFindTheirHandlerByCodeAndId) {
    EXPECT_EQ(Notify(nullptr, kMapListId, NM_CLICK), 42);
    EXPECT_EQ(Notify(nullptr, kMapListId + 1, NM_CLICK), 0);  // no entry for that id
    EXPECT_EQ(Notify(nullptr, kMapListId, NM_RCLICK), 0);     // nor for that code
    EXPECT_EQ(Notify(nullptr, 405, NM_DBLCLK), 7);
    EXPECT_EQ(Notify(nullptr, 411, NM_DBLCLK), 0);
    EXPECT_EQ(window.log, Log({"list click 300", "double click 405"}));
}

TEST_F(MessageMapTest, UnmappedMessagesReachTheDefaultProcedure) {
    window.SetWindowText(u"renamed");
    CString text;
    window.GetWindowText(text);
    EXPECT_EQ(text, CString(u"renamed"));
    EXPECT_EQ(window.SendMessage(kUnmappedMessage, 1, 2), 0);
    EXPECT_TRUE(window.log.empty());
}

TEST_F(MessageMapTest, ReflectedClickReachesTheControlBeforeTheParent) {
    struct Case {
        bool passOn;
        Log expected;
    };
    for (const Case& c :
         {Case{true, {"control clicked", "parent clicked"}}, Case{false, {"control clicked"}}}) {
        window.log.clear();
        CReflectingControl control(window.log, c.passOn);
        ASSERT_TRUE(
            control.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 20, 20), &window, kMapButtonId));
        window.SendMessage(WM_COMMAND, MAKEWPARAM(kMapButtonId, BN_CLICKED),
                           reinterpret_cast<LPARAM>(control.m_hWnd));
        EXPECT_EQ(window.log, c.expected) << "pass on " << c.passOn;
    }
}

TEST_F(MessageMapTest, ReflectedNotificationIsAnsweredByTheControlAlone) {
    CReflectingControl control(window.log, false);
    ASSERT_TRUE(control.Create(nullptr, u"", 0, CRect(0, 0, 20, 20), &window, kMapListId));
    EXPECT_EQ(Notify(control.m_hWnd, kMapListId, NM_CLICK), 9);
    EXPECT_EQ(window.log, Log({"control notify"}));
}

// A window made with `new` that deletes itself once its window is gone.
class CSelfDeletingWindow : public CWnd {
public:
    explicit CSelfDeletingWindow(Log& log) : log_(log) {}

protected:
    afx_msg void OnDestroy() {
        log_.push_back("destroy");
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override {
        log_.push_back(std::string("post nc destroy, bound ") +
                       (FromHandlePermanent(m_hWnd) == this ? "yes" : "no"));
        delete this;
    }

    DECLARE_MESSAGE_MAP()

private:
    Log& log_;
};

BEGIN_MESSAGE_MAP(CSelfDeletingWindow, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(MessageMapTest, DestroyUnbindsThenRunsPostNcDestroyOnce) {
    Log log;
    auto* doomed = new CSelfDeletingWindow(log);
    ASSERT_TRUE(doomed->CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    HWND hwnd = doomed->m_hWnd;
    EXPECT_TRUE(doomed->DestroyWindow());
    EXPECT_EQ(log, Log({"destroy", "post nc destroy, bound no"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MessageMapTest, DestroyingTheObjectDestroysItsWindow) {
    HWND hwnd;
    {
        CDerivedWindow scoped;
        ASSERT_TRUE(scoped.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
        hwnd = scoped.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(MessageMapTest, TemporaryObjectsServeUnboundHandlesUntilDeleted) {
    HWND raw = haldor::ui::testing::CreateRecordingWindow();
    CWnd* temporary = CWnd::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, raw);
    EXPECT_EQ(CWnd::FromHandle(raw), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(raw)) << "a temporary object never destroys its window";
    EXPECT_EQ(CWnd::FromHandle(window.m_hWnd), &window);
    DestroyWindow(raw);
    EXPECT_EQ(CWnd::FromHandle(raw), nullptr);
}

TEST_F(MessageMapTest, BoundObjectsAreFoundOnTheirOwnThreadOnly) {
    CWnd* seen = &window;
    std::thread([&] { seen = CWnd::FromHandlePermanent(window.m_hWnd); }).join();
    EXPECT_EQ(seen, nullptr);
}

TEST_F(MessageMapTest, AttachBindsOneObjectPerWindow) {
    HWND raw = haldor::ui::testing::CreateRecordingWindow();
    CWnd first;
    CWnd second;
    EXPECT_TRUE(first.Attach(raw));
    EXPECT_FALSE(second.Attach(raw));
    EXPECT_FALSE(first.Attach(window.m_hWnd)) << "an object holds one window";
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), &first);
    EXPECT_EQ(first.Detach(), raw);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_TRUE(IsWindow(raw));
    DestroyWindow(raw);
}

class CSubclassed : public CWnd {
public:
    Log log;

protected:
    void PreSubclassWindow() override { log.push_back("pre subclass"); }
    afx_msg LRESULT OnPrivate(WPARAM, LPARAM) {
        log.push_back("private");
        return 5;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassed, CWnd)
ON_MESSAGE(kPrivateMessage, &CSubclassed::OnPrivate)
END_MESSAGE_MAP()

TEST_F(MessageMapTest, SubclassedWindowPassesUnhandledMessagesToItsOwnProcedure) {
    using haldor::ui::testing::Journal;
    using haldor::ui::testing::kEchoMessage;
    HWND raw = haldor::ui::testing::CreateRecordingWindow();
    CSubclassed subclassed;
    ASSERT_TRUE(subclassed.SubclassWindow(raw));
    Journal::Get().Clear();
    EXPECT_EQ(SendMessageW(raw, kPrivateMessage, 0, 0), 5);
    EXPECT_EQ(SendMessageW(raw, kEchoMessage, 9, 0), 10) << "the class procedure answered";
    EXPECT_EQ(subclassed.log, Log({"pre subclass", "private"}));
    EXPECT_EQ(Journal::Get().Of(kPrivateMessage).size(), 0u);
    EXPECT_EQ(Journal::Get().Of(kEchoMessage).size(), 1u);
    EXPECT_EQ(subclassed.UnsubclassWindow(), raw);
    EXPECT_EQ(SendMessageW(raw, kPrivateMessage, 0, 0), 0) << "the class procedure again";
    DestroyWindow(raw);
}

// Every window-message entry, each logging the arguments it was given.
class CAllMessages : public CWnd {
public:
    Log log;

protected:
    void Note(const std::string& text) { log.push_back(text); }
    static std::string Of(CWnd* wnd) { return wnd != nullptr ? "wnd" : "null"; }
    static std::string At(CPoint point) {
        return std::to_string(point.x) + "," + std::to_string(point.y);
    }

    afx_msg void OnClose() { Note("close"); }
    afx_msg void OnMove(int x, int y) { Note("move " + At(CPoint(x, y))); }
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        Note(dc.m_hDC != nullptr ? "paint" : "paint without dc");
    }
    afx_msg BOOL OnEraseBkgnd(CDC* dc) {
        Note(std::string("erase ") + (dc != nullptr ? "dc" : "null"));
        return TRUE;
    }
    afx_msg void OnShowWindow(BOOL show, UINT status) {
        Note("show " + std::to_string(show) + " " + std::to_string(status));
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) { info->ptMinTrackSize = {33, 44}; }
    afx_msg void OnWindowPosChanging(WINDOWPOS* position) {
        position->cx += 1;
        CWnd::OnWindowPosChanging(position);  // the default procedure applies the minimum size
    }
    afx_msg void OnWindowPosChanged(WINDOWPOS* position) {
        Note("changed " + std::to_string(position->cx));
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint point) {
        Note("ldown " + std::to_string(flags) + " " + At(point));
    }
    afx_msg void OnLButtonUp(UINT, CPoint point) { Note("lup " + At(point)); }
    afx_msg void OnLButtonDblClk(UINT, CPoint point) { Note("ldbl " + At(point)); }
    afx_msg void OnRButtonDown(UINT, CPoint point) { Note("rdown " + At(point)); }
    afx_msg void OnRButtonUp(UINT, CPoint point) { Note("rup " + At(point)); }
    afx_msg void OnMouseMove(UINT, CPoint point) { Note("move to " + At(point)); }
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point) {
        Note("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + At(point));
        return TRUE;
    }
    afx_msg void OnMouseLeave() { Note("leave"); }
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point) {
        Note("nc down " + std::to_string(hitTest) + " " + At(point));
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags) {
        Note("key " + std::to_string(key) + " " + std::to_string(repeat) + " " +
             std::to_string(flags));
    }
    afx_msg void OnKeyUp(UINT key, UINT, UINT) { Note("key up " + std::to_string(key)); }
    afx_msg void OnChar(UINT character, UINT, UINT) { Note("char " + std::to_string(character)); }
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point) {
        Note("context " + Of(wnd) + " " + At(point));
    }
    afx_msg void OnVScroll(UINT code, UINT position, CWnd* bar) {
        Note("vscroll " + std::to_string(code) + " " + std::to_string(position) + " " + Of(bar));
    }
    afx_msg void OnSysCommand(UINT id, LPARAM) { Note("syscommand " + std::to_string(id)); }
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized) {
        Note("activate " + std::to_string(state) + " " + Of(other) + " " +
             std::to_string(minimized));
    }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
        Note("cursor " + Of(wnd) + " " + std::to_string(hitTest) + " " + std::to_string(message));
        return TRUE;
    }
    afx_msg LRESULT OnNcHitTest(CPoint point) {
        Note("hit " + At(point));
        return 2;  // HTCAPTION
    }
    afx_msg BOOL OnQueryEndSession() {
        Note("query end");
        return TRUE;
    }
    afx_msg void OnEndSession(BOOL ending) { Note("end " + std::to_string(ending)); }
    afx_msg BOOL OnDeviceChange(UINT event, DWORD_PTR) {
        Note("device " + std::to_string(event));
        return TRUE;
    }
    afx_msg BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) {
        Note("copy " + Of(wnd) + " " + std::to_string(data->cbData));
        return TRUE;
    }
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(0x1234); }
    afx_msg void OnSetFocus(CWnd* old) { Note("set focus " + Of(old)); }
    afx_msg void OnKillFocus(CWnd* next) { Note("kill focus " + Of(next)); }
    afx_msg void OnCaptureChanged(CWnd* wnd) { Note("capture " + Of(wnd)); }
    afx_msg void OnNcDestroy() {
        Note("nc destroy");
        CWnd::OnNcDestroy();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAllMessages, CWnd)
ON_WM_CLOSE()
ON_WM_MOVE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SHOWWINDOW()
ON_WM_GETMINMAXINFO()
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSELEAVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_CONTEXTMENU()
ON_WM_VSCROLL()
ON_WM_SYSCOMMAND()
ON_WM_ACTIVATE()
ON_WM_SETCURSOR()
ON_WM_NCHITTEST()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_WM_DEVICECHANGE()
ON_WM_COPYDATA()
ON_WM_QUERYDRAGICON()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CAPTURECHANGED()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

LPARAM Packed(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

TEST_F(MessageMapTest, EachWindowMessageEntryUnpacksItsArguments) {
    CAllMessages all;
    ASSERT_TRUE(all.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    HWND other = window.m_hWnd;
    COPYDATASTRUCT data{1, 12, nullptr};
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        std::string logged;
    };
    const Case cases[] = {
        {WM_CLOSE, 0, 0, 0, "close"},
        {WM_MOVE, 0, Packed(-5, 7), 0, "move -5,7"},
        {WM_ERASEBKGND, 0, 0, TRUE, "erase null"},
        {WM_SHOWWINDOW, TRUE, 3, 0, "show 1 3"},
        {WM_LBUTTONDOWN, MK_LBUTTON, Packed(-2, 3), 0, "ldown 1 -2,3"},
        {WM_LBUTTONUP, 0, Packed(4, 5), 0, "lup 4,5"},
        {WM_LBUTTONDBLCLK, 0, Packed(6, 7), 0, "ldbl 6,7"},
        {WM_RBUTTONDOWN, 0, Packed(8, 9), 0, "rdown 8,9"},
        {WM_RBUTTONUP, 0, Packed(10, 11), 0, "rup 10,11"},
        {WM_MOUSEMOVE, 0, Packed(12, -13), 0, "move to 12,-13"},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), Packed(300, 400), TRUE,
         "wheel 4 -120 300,400"},
        {WM_MOUSELEAVE, 0, 0, 0, "leave"},
        {WM_NCLBUTTONDOWN, 2, Packed(1, 2), 0, "nc down 2 1,2"},
        {WM_KEYDOWN, 0x41, MAKELPARAM(3, 0x1E), 0, "key 65 3 30"},
        {WM_KEYUP, 0x41, 0, 0, "key up 65"},
        {WM_CHAR, u'a', 0, 0, "char 97"},
        {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(other), Packed(-1, -1), 0, "context wnd -1,-1"},
        {WM_VSCROLL, MAKEWPARAM(5, 17), 0, 0, "vscroll 5 17 null"},
        {WM_SYSCOMMAND, 0xF060, 0, 0, "syscommand 61536"},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), reinterpret_cast<LPARAM>(other), 0,
         "activate 2 wnd 1"},
        {WM_SETCURSOR, reinterpret_cast<WPARAM>(other), MAKELPARAM(1, WM_MOUSEMOVE), TRUE,
         "cursor wnd 1 512"},
        {WM_NCHITTEST, 0, Packed(20, 30), 2, "hit 20,30"},
        {WM_QUERYENDSESSION, 0, 0, TRUE, "query end"},
        {WM_ENDSESSION, TRUE, 0, 0, "end 1"},
        {WM_DEVICECHANGE, 0x8000, 0, TRUE, "device 32768"},
        {WM_COPYDATA, reinterpret_cast<WPARAM>(other), reinterpret_cast<LPARAM>(&data), TRUE,
         "copy wnd 12"},
        {WM_SETFOCUS, 0, 0, 0, "set focus null"},
        {WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0, 0, "kill focus wnd"},
        {WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(other), 0, "capture wnd"},
    };
    for (const Case& c : cases) {
        all.log.clear();
        EXPECT_EQ(all.SendMessage(c.message, c.wParam, c.lParam), c.result) << c.logged;
        EXPECT_EQ(all.log, Log({c.logged}));
    }
    EXPECT_EQ(all.SendMessage(WM_QUERYDRAGICON), 0x1234);

    all.log.clear();
    all.SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(all.log, Log({"changed 33"})) << "the handler's change, then the minimum size";
    all.log.clear();
    all.Invalidate();
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(all.log, Log({"erase dc", "paint"}));
    all.log.clear();
    all.DestroyWindow();
    EXPECT_EQ(all.log, Log({"nc destroy"}));
}

}  // namespace
