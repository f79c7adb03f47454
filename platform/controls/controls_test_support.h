// A parent window that records what its controls tell it, and a fixture that makes one, for
// the control tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace haldor::controls::testing {

// One message a control sent its parent. WM_COMMAND: `code` is the notification, `id` the
// control id. WM_NOTIFY: `code` is NMHDR::code. WM_HSCROLL / WM_VSCROLL: `code` the scroll code
// and `position` the high word.
struct ParentMessage {
    UINT message;
    UINT code;
    UINT id;
    HWND control;
    int position;
    // WM_NOTIFY details for the list-view notifications.
    int item = -1;
    int subItem = -1;
    UINT newState = 0;
    UINT oldState = 0;
    UINT changed = 0;
    LPARAM lParam = 0;
    DWORD drawStage = 0;
    WORD key = 0;
};

class ParentRecorder {
public:
    static ParentRecorder& Get() {
        static ParentRecorder recorder;
        return recorder;
    }
    std::vector<ParentMessage> messages;
    // Answers WM_NOTIFY; null answers 0.
    std::function<LRESULT(NMHDR*)> notifyAnswer;

    std::vector<ParentMessage> Of(UINT message) const {
        std::vector<ParentMessage> matching;
        for (const ParentMessage& entry : messages) {
            if (entry.message == message) {
                matching.push_back(entry);
            }
        }
        return matching;
    }
    std::vector<UINT> CommandCodes() const {
        std::vector<UINT> codes;
        for (const ParentMessage& entry : Of(WM_COMMAND)) {
            codes.push_back(entry.code);
        }
        return codes;
    }
    std::vector<UINT> NotifyCodes() const {
        std::vector<UINT> codes;
        for (const ParentMessage& entry : Of(WM_NOTIFY)) {
            codes.push_back(entry.code);
        }
        return codes;
    }
    void Clear() {
        messages.clear();
        notifyAnswer = nullptr;
    }
};

inline ParentMessage DescribeNotify(const NMHDR& header) {
    ParentMessage entry{WM_NOTIFY, header.code, static_cast<UINT>(header.idFrom), header.hwndFrom,
                        0};
    const UINT code = header.code;
    if (code == LVN_ITEMCHANGED || code == LVN_ITEMCHANGING || code == LVN_INSERTITEM ||
        code == LVN_DELETEITEM || code == LVN_BEGINDRAG || code == NM_CLICK || code == NM_DBLCLK ||
        code == NM_RCLICK) {
        const auto& list = reinterpret_cast<const NMLISTVIEW&>(header);
        entry.item = list.iItem;
        entry.subItem = list.iSubItem;
        entry.newState = list.uNewState;
        entry.oldState = list.uOldState;
        entry.changed = list.uChanged;
        entry.lParam = list.lParam;
    } else if (code == LVN_BEGINLABELEDITW || code == LVN_ENDLABELEDITW ||
               code == LVN_GETDISPINFOW) {
        const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
        entry.item = info.item.iItem;
        entry.subItem = info.item.iSubItem;
        entry.lParam = info.item.lParam;
        entry.changed = info.item.mask;
    } else if (code == NM_CUSTOMDRAW) {
        // Every control sends the common part; only a list view's carries the sub-item.
        const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
        entry.drawStage = draw.dwDrawStage;
        entry.item = static_cast<int>(draw.dwItemSpec);
        WCHAR className[32] = {};
        GetClassNameW(header.hwndFrom, className, 32);
        if (std::u16string_view(className) == WC_LISTVIEW) {
            entry.subItem = reinterpret_cast<const NMLVCUSTOMDRAW&>(header).iSubItem;
        }
    } else if (code == LVN_KEYDOWN) {
        entry.key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
    }
    return entry;
}

inline LRESULT ParentProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ParentRecorder& recorder = ParentRecorder::Get();
    switch (message) {
        case WM_COMMAND:
            recorder.messages.push_back(
                {message, HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), 0});
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            recorder.messages.push_back(DescribeNotify(*header));
            return recorder.notifyAnswer ? recorder.notifyAnswer(header) : 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            recorder.messages.push_back({message, LOWORD(wParam), 0, reinterpret_cast<HWND>(lParam),
                                         static_cast<SHORT>(HIWORD(wParam))});
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            recorder.messages.push_back({message, item->itemState, item->CtlID, item->hwndItem,
                                         static_cast<int>(item->itemAction)});
            return TRUE;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterControlClasses());
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = ParentProcedure;
            windowClass.lpszClassName = u"ControlsTestParent";
            return RegisterClassW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        ui::testing::ResetInputState();
        ParentRecorder::Get().Clear();
        TakeOwnerDrawCalls();
        TakeColourRequests();
        parent_ =
            CreateWindowExW(0, u"ControlsTestParent", u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            kParentX, kParentY, 600, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        ui::testing::PumpUntilIdle();
        ParentRecorder::Get().Clear();
        ui::testing::ResetInputState();
    }

    HWND CreateControl(LPCWSTR className, DWORD style, RECT rect, UINT id, LPCWSTR text = u"") {
        HWND control =
            CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, parent_,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        EXPECT_NE(control, nullptr);
        return control;
    }

    static POINT ToScreen(HWND control, POINT client) {
        ClientToScreen(control, &client);
        return client;
    }
    // The user pressing and releasing the left button at a client point of `control`.
    static void Click(HWND control, POINT client) {
        POINT screen = ToScreen(control, client);
        ui::testing::InjectPointer(ui::testing::PointerAction::kLeftDown, screen);
        ui::testing::InjectPointer(ui::testing::PointerAction::kLeftUp, screen);
        ui::testing::PumpUntilIdle();
    }
    static void Pointer(HWND control, ui::testing::PointerAction action, POINT client) {
        ui::testing::InjectPointer(action, ToScreen(control, client));
        ui::testing::PumpUntilIdle();
    }
    // The user pressing and releasing a key while `control` has the focus.
    static void PressKey(BYTE key) {
        ui::testing::InjectKey(key, true);
        ui::testing::InjectKey(key, false);
        ui::testing::PumpUntilIdle();
    }
    static void Type(std::u16string_view text) {
        for (WCHAR character : text) {
            ui::testing::InjectCharacter(character);
        }
        ui::testing::PumpUntilIdle();
    }

    static std::vector<ParentMessage> Messages() { return ParentRecorder::Get().messages; }
    static ParentRecorder& Recorder() { return ParentRecorder::Get(); }

    static constexpr int kParentX = 100;
    static constexpr int kParentY = 50;
    HWND parent_ = nullptr;
};

}  // namespace haldor::controls::testing
