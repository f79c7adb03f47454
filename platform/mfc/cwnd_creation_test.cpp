#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/ui/window_functions.h"

namespace haldor::mfc::testing {
namespace {

using CwndCreationTest = MfcTest;

// Records, in order, when it was bound and each message its window sent it.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> messages;
    bool boundBeforeFirstMessage = false;
    HWND childMadeOnCreate = nullptr;
    RecordingWnd* childToMake = nullptr;

    bool KeepsClassProcedure() const { return m_pfnSuper != nullptr; }

protected:
    void PreSubclassWindow() override { boundBeforeFirstMessage = messages.empty(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        if (message == WM_CREATE && childToMake != nullptr) {
            childToMake->CreateEx(0, nullptr, u"inner", WS_CHILD, 0, 0, 5, 5, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)));
            childMadeOnCreate = childToMake->m_hWnd;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CwndCreationTest, TheObjectIsBoundBeforeNcCreateForEveryClass) {
    ASSERT_TRUE(RegisterControlClasses());
    HWND parent = CreateWindowExW(0, u"#32770", u"parent", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    struct Case {
        LPCWSTR className;  // null: MFC-lite's own class
        bool keepsItsProcedure;
    };
    const Case cases[] = {{nullptr, false}, {WC_BUTTON, true}, {u"#32770", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className ? std::string(c.className, c.className + 6) : "AfxWnd");
        RecordingWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, c.className, u"made", WS_CHILD, 0, 0, 20, 20, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(3))));
        EXPECT_TRUE(wnd.boundBeforeFirstMessage);
        ASSERT_GE(wnd.messages.size(), 2u);
        EXPECT_EQ(wnd.messages[0], static_cast<UINT>(WM_NCCREATE));
        EXPECT_EQ(wnd.messages[1], static_cast<UINT>(WM_CREATE));
        EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
        EXPECT_EQ(wnd.KeepsClassProcedure(), c.keepsItsProcedure);
        // The class's own procedure still took WM_NCCREATE: the text it stores is there.
        CString text;
        wnd.GetWindowText(text);
        EXPECT_EQ(text, CString(u"made"));
        wnd.DestroyWindow();
    }
    DestroyWindow(parent);
}

TEST_F(CwndCreationTest, AWindowMadeDuringAnothersCreationBindsItsOwnObject) {
    RecordingWnd outer;
    RecordingWnd inner;
    outer.childToMake = &inner;
    ASSERT_TRUE(outer.CreateEx(0, nullptr, u"outer", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    ASSERT_NE(outer.childMadeOnCreate, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(outer.m_hWnd), &outer);
    EXPECT_EQ(CWnd::FromHandlePermanent(inner.m_hWnd), &inner);
    EXPECT_TRUE(inner.boundBeforeFirstMessage);
    ASSERT_FALSE(inner.messages.empty());
    EXPECT_EQ(inner.messages[0], static_cast<UINT>(WM_NCCREATE));
    outer.DestroyWindow();
    EXPECT_EQ(inner.m_hWnd, nullptr);
}

TEST_F(CwndCreationTest, WindowsMadeOutsideCreateExStayUnbound) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"bound", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    HWND plain = CreateWindowExW(0, u"#32770", u"plain", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    DestroyWindow(plain);
    wnd.DestroyWindow();
}

}  // namespace
}  // namespace haldor::mfc::testing
