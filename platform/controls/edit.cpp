// The edit class: the window around EditText, its messages, typing and notifications.
#include <string>

#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "platform/controls/edit_text.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

constexpr WCHAR kSelectAll = 0x01;  // Ctrl+A

class EditModel {
public:
    EditModel(HWND, const CREATESTRUCTW& create) {
        if (create.lpszName && !IS_INTRESOURCE(create.lpszName)) {
            text_.SetText(create.lpszName);
        }
    }

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    const EditText& text() const { return text_; }

private:
    bool multiLine(HWND hwnd) const { return StyleOf(hwnd) & ES_MULTILINE; }
    // Stores the text in the window too, so GetWindowText from any thread reads it.
    void StoreText(HWND hwnd) {
        DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.text().c_str()));
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    void Changed(HWND hwnd) {
        modified_ = true;
        StoreText(hwnd);
        NotifyCommand(hwnd, EN_UPDATE);
        NotifyCommand(hwnd, EN_CHANGE);
    }
    void Insert(HWND hwnd, std::u16string_view insert) {
        const bool hadSelection = text_.selectionStart() != text_.selectionEnd();
        const std::size_t inserted = text_.ReplaceSelection(insert);
        if (inserted < insert.size()) {
            NotifyCommand(hwnd, EN_MAXTEXT);
        }
        if (inserted > 0 || hadSelection) {
            Changed(hwnd);
        }
    }
    void Type(HWND hwnd, WCHAR character);
    void Key(HWND hwnd, WPARAM key);
    LRESULT Line(UINT message, WPARAM wParam, LPARAM lParam) const;

    EditText text_;
    bool modified_ = false;
};

LRESULT EditModel::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<LPCWSTR>(lParam);
            text_.SetText(text ? text : u"");
            modified_ = false;
            StoreText(hwnd);
            if (!multiLine(hwnd)) {
                NotifyCommand(hwnd, EN_UPDATE);
                NotifyCommand(hwnd, EN_CHANGE);
            }
            return TRUE;
        }
        case EM_GETSEL: {
            auto start = static_cast<DWORD>(text_.selectionStart());
            auto end = static_cast<DWORD>(text_.selectionEnd());
            if (auto* out = reinterpret_cast<DWORD*>(wParam)) {
                *out = start;
            }
            if (auto* out = reinterpret_cast<DWORD*>(lParam)) {
                *out = end;
            }
            return (start > 0xFFFF || end > 0xFFFF)
                       ? -1
                       : static_cast<LRESULT>(
                             MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
        }
        case EM_SETSEL:
            text_.Select(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case EM_REPLACESEL: {
            const auto* insert = reinterpret_cast<LPCWSTR>(lParam);
            Insert(hwnd, insert ? std::u16string_view(insert) : std::u16string_view());
            return 0;
        }
        case EM_LIMITTEXT:
            text_.SetLimit(wParam == 0 ? kEditMaximumTextLimit : wParam);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(text_.limit());
        case EM_SETREADONLY: {
            DWORD style = StyleOf(hwnd);
            style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
            SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case EM_GETMODIFY:
            return modified_ ? TRUE : FALSE;
        case EM_SETMODIFY:
            modified_ = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
        case EM_LINEINDEX:
        case EM_LINELENGTH:
        case EM_GETLINE:
        case EM_LINEFROMCHAR:
            return Line(message, wParam, lParam);
        case WM_CHAR:
            Type(hwnd, static_cast<WCHAR>(wParam));
            return 0;
        case WM_KEYDOWN:
            Key(hwnd, wParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
            NotifyCommand(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyCommand(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   (multiLine(hwnd) ? DLGC_WANTALLKEYS : 0);
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(hwnd, &paint);
            bool inactive = (StyleOf(hwnd) & ES_READONLY) || !IsWindowEnabled(hwnd);
            AskParentForColours(hwnd, inactive ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void EditModel::Type(HWND hwnd, WCHAR character) {
    if (character == kSelectAll) {
        text_.Select(0, -1);
        return;
    }
    const DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) {
        return;
    }
    if (character == VK_BACK) {
        if (text_.Delete(false)) {
            Changed(hwnd);
        }
        return;
    }
    if (character == u'\r' || character == u'\n') {
        if (style & ES_MULTILINE) {
            Insert(hwnd, u"\r\n");
        }
        return;
    }
    if (character < 0x20 && !(character == u'\t' && (style & ES_MULTILINE))) {
        return;
    }
    if ((style & ES_NUMBER) && (character < u'0' || character > u'9')) {
        return;  // refused, as the platform does (it also shows a balloon tip)
    }
    if ((style & ES_UPPERCASE) && character >= u'a' && character <= u'z') {
        character = static_cast<WCHAR>(character - u'a' + u'A');
    } else if ((style & ES_LOWERCASE) && character >= u'A' && character <= u'Z') {
        character = static_cast<WCHAR>(character - u'A' + u'a');
    }
    Insert(hwnd, std::u16string_view(&character, 1));
}

void EditModel::Key(HWND hwnd, WPARAM key) {
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const std::size_t caret = text_.caret();
    switch (key) {
        case VK_DELETE:
            if (!(StyleOf(hwnd) & ES_READONLY) && text_.Delete(true)) {
                Changed(hwnd);
            }
            break;
        case VK_LEFT:
            text_.MoveCaret(caret > 0 ? caret - 1 : 0, extend);
            break;
        case VK_RIGHT:
            text_.MoveCaret(caret + 1, extend);
            break;
        case VK_HOME:
            text_.MoveCaret(text_.LineStart(text_.LineOf(caret)), extend);
            break;
        case VK_END: {
            std::size_t line = text_.LineOf(caret);
            text_.MoveCaret(text_.LineStart(line) + text_.LineLength(line), extend);
            break;
        }
        default:
            break;
    }
}

LRESULT EditModel::Line(UINT message, WPARAM wParam, LPARAM lParam) const {
    const auto index = static_cast<LONG_PTR>(wParam);
    switch (message) {
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(text_.LineCount());
        case EM_LINEINDEX: {
            std::size_t line = index < 0 ? text_.LineOf(text_.caret()) : wParam;
            std::size_t start = text_.LineStart(line);
            return start == std::u16string::npos ? -1 : static_cast<LRESULT>(start);
        }
        case EM_LINELENGTH: {
            std::size_t at = index < 0 ? text_.caret() : wParam;
            if (at > text_.text().size()) {
                return 0;
            }
            return static_cast<LRESULT>(text_.LineLength(text_.LineOf(at)));
        }
        case EM_LINEFROMCHAR:
            return static_cast<LRESULT>(text_.LineOf(index < 0 ? text_.selectionStart() : wParam));
        case EM_GETLINE: {
            // The buffer's first WORD holds its size in characters; no terminator is written.
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            std::size_t start = text_.LineStart(wParam);
            if (!buffer || start == std::u16string::npos) {
                return 0;
            }
            std::size_t size = static_cast<WORD>(buffer[0]);
            std::size_t count = std::min(size, text_.LineLength(wParam));
            text_.text().copy(buffer, count, start);
            return static_cast<LRESULT>(count);
        }
        default:
            return 0;
    }
}

}  // namespace

LRESULT EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<EditModel>(hwnd, message, wParam, lParam);
}

namespace testing {

bool ReadEdit(HWND edit, EditState& state) {
    if (!IsOfClass(edit, WC_EDIT)) {
        return false;
    }
    const EditModel* model = ModelOf<EditModel>(edit);
    if (!model) {
        return false;
    }
    const EditText& text = model->text();
    state.text = text.text();
    state.selectionStart = static_cast<DWORD>(text.selectionStart());
    state.selectionEnd = static_cast<DWORD>(text.selectionEnd());
    state.limit = static_cast<UINT>(text.limit());
    state.readOnly = (StyleOf(edit) & ES_READONLY) != 0;
    return true;
}

}  // namespace testing
}  // namespace haldor::controls
