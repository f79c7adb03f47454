#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace haldor::ui::testing {
namespace {

using WindowTest = UiTest;

std::u16string WindowTextOf(HWND hwnd) {
    WCHAR buffer[64] = {};
    int count = GetWindowTextW(hwnd, buffer, 64);
    return std::u16string(buffer, static_cast<std::size_t>(count));
}

LRESULT RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add({hwnd, message, wParam});
    return message == WM_NCCREATE ? FALSE : DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, CreationSendsNcCreateThenCreateAndKeepsTheText) {
    HWND hwnd = CreateRecordingWindow(nullptr, WS_OVERLAPPEDWINDOW, u"Main");
    ASSERT_NE(hwnd, nullptr);
    auto entries = Journal::Get().Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, WM_NCCREATE);
    EXPECT_EQ(entries[1].message, WM_CREATE);
    EXPECT_EQ(WindowTextOf(hwnd), u"Main");
    EXPECT_TRUE(SetWindowTextW(hwnd, u"Renamed"));
    EXPECT_EQ(Journal::Get().Of(WM_SETTEXT).size(), 1u);
    EXPECT_EQ(WindowTextOf(hwnd), u"Renamed");
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 7);
    EXPECT_TRUE(IsWindowUnicode(hwnd));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(hwnd, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 220);
    ASSERT_TRUE(GetClientRect(hwnd, &rect));
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(WindowTest, SetParentMovesAChildBetweenParents) {
    HWND first = CreateRecordingWindow();
    HWND second = CreateRecordingWindow();
    HWND child = CreateRecordingWindow(first, WS_CHILD);
    HWND grandchild = CreateRecordingWindow(child, WS_CHILD);
    HWND sibling = CreateRecordingWindow(second, WS_CHILD);

    EXPECT_EQ(SetParent(child, second), first);
    EXPECT_EQ(GetParent(child), second);
    EXPECT_EQ(GetWindow(first, GW_CHILD), nullptr);
    EXPECT_EQ(GetWindow(second, GW_CHILD), child);  // on top of the earlier child
    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), sibling);

    EXPECT_EQ(SetParent(child, grandchild), nullptr);  // inside itself
    EXPECT_EQ(SetParent(child, child), nullptr);
    EXPECT_EQ(SetParent(first, second), nullptr);  // not a child
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetParent(child), second);

    DestroyWindow(second);  // takes its children along
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_TRUE(IsWindow(first));
    DestroyWindow(first);
}

// A window made as a popup, turned into a child and given a parent leaves the top-level windows
// for its parent's children, and back with its style; destroying it then leaves no handle
// behind in either list.
TEST_F(WindowTest, AStyleChangeMovesAWindowBetweenTopLevelAndChildren) {
    HWND parent = CreateRecordingWindow();
    HWND other = CreateRecordingWindow();
    HWND panel = CreateRecordingWindow(parent, WS_POPUP);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);

    // A popup's parent is its owner: as a child without a parent it stays top-level until it
    // is given one.
    SetWindowLongW(panel, GWL_STYLE, WS_CHILD);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    SetParent(panel, other);
    EXPECT_EQ(GetParent(panel), other);
    EXPECT_EQ(GetWindow(other, GW_CHILD), panel);

    SetWindowLongW(panel, GWL_STYLE, WS_POPUP);
    EXPECT_EQ(GetWindow(other, GW_CHILD), nullptr);
    SetWindowLongW(panel, GWL_STYLE, WS_CHILD);
    EXPECT_EQ(GetWindow(other, GW_CHILD), panel);

    DestroyWindow(panel);
    EXPECT_EQ(GetWindow(other, GW_CHILD), nullptr);
    // Destroying walks the top-level windows: none of them may be one that is gone.
    DestroyWindow(other);
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(parent));
}

TEST_F(WindowTest, TextIsCutToTheBuffer) {
    HWND hwnd = CreateRecordingWindow(nullptr, WS_OVERLAPPEDWINDOW, u"abcdef");
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetWindowTextW(hwnd, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(GetWindowTextW(hwnd, nullptr, 4), 0);
    DestroyWindow(hwnd);
}

TEST_F(WindowTest, ClassRegistrationRejectsBadClasses) {
    WNDCLASSW good{};
    good.lpfnWndProc = DefWindowProcW;
    good.lpszClassName = u"UiTestRegistration";
    ATOM atom = RegisterClassW(&good);
    ASSERT_GE(atom, 0xC000);

    struct Case {
        const char* what;
        WNDCLASSW windowClass;
        DWORD error;
    };
    WNDCLASSW noProcedure = good;
    noProcedure.lpfnWndProc = nullptr;
    noProcedure.lpszClassName = u"UiTestNoProcedure";
    WNDCLASSW emptyName = good;
    emptyName.lpszClassName = u"";
    WNDCLASSW negativeExtra = good;
    negativeExtra.lpszClassName = u"UiTestNegative";
    negativeExtra.cbWndExtra = -1;
    WNDCLASSW sameNameOtherCase = good;
    sameNameOtherCase.lpszClassName = u"uitestREGISTRATION";
    const Case cases[] = {
        {"no procedure", noProcedure, ERROR_INVALID_PARAMETER},
        {"empty name", emptyName, ERROR_INVALID_PARAMETER},
        {"negative extra bytes", negativeExtra, ERROR_INVALID_PARAMETER},
        {"taken name", sameNameOtherCase, ERROR_CLASS_ALREADY_EXISTS},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(RegisterClassW(&c.windowClass), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(RegisterClassW(nullptr), 0);

    HWND byAtom = CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(byAtom, nullptr);
    EXPECT_FALSE(UnregisterClassW(u"UiTestRegistration", nullptr));  // a window is alive
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassW(u"UiTestRegistration", nullptr));
    EXPECT_EQ(CreateWindowExW(0, u"UiTestRegistration", u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, DialogClassExists) {
    HWND dialog = CreateWindowExW(0, u"#32770", u"Dialog", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    WCHAR name[16] = {};
    EXPECT_EQ(GetClassNameW(dialog, name, 16), 6);
    EXPECT_EQ(std::u16string(name), u"#32770");
    // Its extra bytes hold the dialog procedure and result.
    EXPECT_EQ(SetWindowLongPtrW(dialog, 8, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(dialog, 8), 1234);
    EXPECT_FALSE(UnregisterClassW(u"#32770", nullptr));
    DestroyWindow(dialog);
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
    WNDCLASSW refusing{};
    refusing.lpfnWndProc = RefuseCreation;
    refusing.lpszClassName = u"UiTestRefusing";
    static const ATOM atom = RegisterClassW(&refusing);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(CreateWindowExW(0, u"UiTestRefusing", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    auto nc = Journal::Get().Of(WM_NCDESTROY);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_FALSE(IsWindow(nc[0].hwnd));
    EXPECT_TRUE(Journal::Get().Of(WM_CREATE).empty());
}

TEST_F(WindowTest, DestroySendsDestroyBeforeChildrenAndNcDestroyAfterThem) {
    HWND parent = CreateRecordingWindow();
    HWND first = CreateRecordingWindow(parent, WS_CHILD);
    HWND grandchild = CreateRecordingWindow(first, WS_CHILD);
    HWND second = CreateRecordingWindow(parent, WS_CHILD);
    HWND owned = CreateRecordingWindow(parent, WS_POPUP);
    ASSERT_TRUE(first && grandchild && second && owned);
    EXPECT_EQ(GetParent(first), parent);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
    EXPECT_TRUE(IsChild(parent, grandchild));
    EXPECT_FALSE(IsChild(parent, owned));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    Journal::Get().Clear();

    ASSERT_TRUE(DestroyWindow(parent));

    std::vector<Received> order;
    for (const Received& entry : Journal::Get().Entries()) {
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY) {
            order.push_back(entry);
        }
    }
    const std::vector<Received> expected = {
        {owned, WM_DESTROY, 0},    {owned, WM_NCDESTROY, 0},    {parent, WM_DESTROY, 0},
        {first, WM_DESTROY, 0},    {grandchild, WM_DESTROY, 0}, {grandchild, WM_NCDESTROY, 0},
        {first, WM_NCDESTROY, 0},  {second, WM_DESTROY, 0},     {second, WM_NCDESTROY, 0},
        {parent, WM_NCDESTROY, 0},
    };
    EXPECT_EQ(order, expected);
    for (HWND hwnd : {parent, first, grandchild, second, owned}) {
        EXPECT_FALSE(IsWindow(hwnd));
    }
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, HandlesAreNeverReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 200; ++i) {
        HWND hwnd = CreateRecordingWindow();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_TRUE(seen.insert(hwnd).second) << "handle reused at " << i;
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowTest, DestroyedWindowsProcedureIsNeverCalledAgain) {
    HWND hwnd = CreateRecordingWindow();
    ASSERT_TRUE(PostMessageW(hwnd, WM_APP, 1, 0));
    MSG stale{hwnd, WM_APP, 2, 0, 0, {}};
    DestroyWindow(hwnd);
    Journal::Get().Clear();

    EXPECT_EQ(SendMessageW(hwnd, kEchoMessage, 1, 0), 0);
    EXPECT_EQ(DispatchMessageW(&stale), 0);
    EXPECT_EQ(SetWindowTextW(hwnd, u"x"), FALSE);
    EXPECT_EQ(PumpUntilIdle(), 0u);
    EXPECT_TRUE(Journal::Get().Entries().empty());
}

TEST_F(WindowTest, StoredValuesAndProperties) {
    HWND hwnd = CreateRecordingWindow();
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 42);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE), static_cast<LONG>(WS_OVERLAPPEDWINDOW));
    SetWindowLongW(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));

    // Extra bytes: 16 of them, so index 8 holds a pointer and index 9 does not.
    EXPECT_EQ(SetWindowLongPtrW(hwnd, 8, 7), 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 8), 7);
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, 9, 7), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongW(hwnd, 12), 0);
    EXPECT_EQ(GetWindowLongW(hwnd, 13), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    // Subclassing: the new procedure sees messages and can chain to the old one.
    static WNDPROC previous = nullptr;
    static int subclassCalls = 0;
    subclassCalls = 0;
    WNDPROC subclass = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        subclassCalls++;
        return CallWindowProcW(previous, h, m, w, l) * 10;
    };
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    EXPECT_EQ(previous, &RecordingProcedure);
    EXPECT_EQ(SendMessageW(hwnd, kEchoMessage, 4, 0), 50);
    EXPECT_EQ(subclassCalls, 1);

    HANDLE value = reinterpret_cast<HANDLE>(0x1234);
    EXPECT_TRUE(SetPropW(hwnd, u"Owner", value));
    EXPECT_EQ(GetPropW(hwnd, u"OWNER"), value);
    EXPECT_EQ(RemovePropW(hwnd, u"owner"), value);
    EXPECT_EQ(GetPropW(hwnd, u"Owner"), nullptr);
    EXPECT_FALSE(SetPropW(hwnd, nullptr, value));

    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
    DestroyWindow(hwnd);
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, &process), 0u);
    EXPECT_EQ(GetPropW(hwnd, u"Owner"), nullptr);
}

TEST_F(WindowTest, OnlyTheOwningThreadDestroysAWindow) {
    HWND hwnd = CreateRecordingWindow();
    BOOL destroyed = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        destroyed = DestroyWindow(hwnd);
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(hwnd));
    DestroyWindow(hwnd);
}

TEST_F(WindowTest, ChildWithoutParentIsRefused) {
    EXPECT_EQ(CreateRecordingWindow(nullptr, WS_CHILD), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateRecordingWindow(reinterpret_cast<HWND>(0x99990), WS_CHILD), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
}  // namespace haldor::ui::testing
