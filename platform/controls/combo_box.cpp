// The combo-box control: a list of strings with item data and a selection, chosen by the user
// through the keyboard and a list that opens and closes; drop-downs also have a text to type.
#include <algorithm>
#include <vector>

#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "platform/controls/edit_text.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

constexpr WPARAM kToggleKey = VK_F1 + 3;  // F4 opens and closes the list

struct ComboItem {
    std::u16string text;
    LPARAM data = 0;
};

class ComboBoxModel {
public:
    ComboBoxModel(HWND, const CREATESTRUCTW& create) {
        if (create.lpszName && !IS_INTRESOURCE(create.lpszName)) {
            edit_.SetText(create.lpszName);
        }
    }

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Read(testing::ComboBoxState& state) const {
        state = {};
        for (const ComboItem& item : items_) {
            state.items.push_back(item.text);
            state.itemData.push_back(item.data);
        }
        state.selection = selection_;
        state.dropped = dropped_;
    }

private:
    static bool HasEdit(HWND hwnd) {
        return (StyleOf(hwnd) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST;
    }
    bool Valid(LONG_PTR index) const {
        return index >= 0 && index < static_cast<LONG_PTR>(items_.size());
    }
    void ShowText(HWND hwnd, const std::u16string& text) {
        edit_.SetText(text);
        edit_.Select(0, -1);
        DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    void Select(HWND hwnd, int index) {
        selection_ = Valid(index) ? index : -1;
        ShowText(hwnd, selection_ >= 0 ? items_[static_cast<std::size_t>(selection_)].text : u"");
    }
    // The user moving the selection: CBN_SELCHANGE when it changed.
    void Choose(HWND hwnd, int index) {
        index = std::clamp(index, 0, static_cast<int>(items_.size()) - 1);
        if (index != selection_) {
            Select(hwnd, index);
            NotifyCommand(hwnd, CBN_SELCHANGE);
        }
    }
    void Drop(HWND hwnd, bool open, bool keep) {
        if (open == dropped_) {
            return;
        }
        if (open) {
            NotifyCommand(hwnd, CBN_DROPDOWN);
            dropped_ = true;
            return;
        }
        dropped_ = false;
        NotifyCommand(hwnd, keep ? CBN_SELENDOK : CBN_SELENDCANCEL);
        NotifyCommand(hwnd, CBN_CLOSEUP);
    }
    int Find(LONG_PTR start, LPCWSTR text, bool exact) const;
    LRESULT Insert(LONG_PTR index, LPCWSTR text, bool sorted);
    LRESULT Delete(HWND hwnd, LONG_PTR index);
    void KeyDown(HWND hwnd, WPARAM key);
    void Type(HWND hwnd, WCHAR character);

    std::vector<ComboItem> items_;
    int selection_ = -1;
    bool dropped_ = false;
    EditText edit_;  // the text of a drop-down, with its selection
};

int ComboBoxModel::Find(LONG_PTR start, LPCWSTR text, bool exact) const {
    const int count = static_cast<int>(items_.size());
    if (!text || count == 0 || start < -1 || start >= count) {
        return -1;
    }
    const std::size_t length = wcslen(text);
    for (int step = 1; step <= count; ++step) {
        const int index = static_cast<int>((start + step) % count);
        const std::u16string& item = items_[static_cast<std::size_t>(index)].text;
        const bool matches =
            exact ? _wcsicmp(item.c_str(), text) == 0
                  : (item.size() >= length && _wcsicmp(item.substr(0, length).c_str(), text) == 0);
        if (matches) {
            return index;
        }
    }
    return -1;
}

LRESULT ComboBoxModel::Insert(LONG_PTR index, LPCWSTR text, bool sorted) {
    if (!text) {
        return CB_ERR;
    }
    if (sorted) {
        auto at = std::find_if(items_.begin(), items_.end(), [&](const ComboItem& item) {
            return _wcsicmp(text, item.text.c_str()) < 0;
        });
        index = at - items_.begin();
    } else if (index == -1) {
        index = static_cast<LONG_PTR>(items_.size());
    } else if (index < 0 || index > static_cast<LONG_PTR>(items_.size())) {
        return CB_ERR;
    }
    items_.insert(items_.begin() + index, ComboItem{text, 0});
    if (selection_ >= index) {
        ++selection_;
    }
    return index;
}

LRESULT ComboBoxModel::Delete(HWND hwnd, LONG_PTR index) {
    if (!Valid(index)) {
        return CB_ERR;
    }
    items_.erase(items_.begin() + index);
    if (selection_ == index) {
        Select(hwnd, -1);
    } else if (selection_ > index) {
        --selection_;
    }
    return static_cast<LRESULT>(items_.size());
}

void ComboBoxModel::KeyDown(HWND hwnd, WPARAM key) {
    if (items_.empty() && key != kToggleKey) {
        return;
    }
    switch (key) {
        case VK_DOWN:
        case VK_RIGHT:
            Choose(hwnd, selection_ + 1);
            break;
        case VK_UP:
        case VK_LEFT:
            Choose(hwnd, selection_ < 0 ? 0 : selection_ - 1);
            break;
        case VK_HOME:
            Choose(hwnd, 0);
            break;
        case VK_END:
            Choose(hwnd, static_cast<int>(items_.size()) - 1);
            break;
        case VK_RETURN:
            Drop(hwnd, false, true);
            break;
        case VK_ESCAPE:
            Drop(hwnd, false, false);
            break;
        case kToggleKey:
            Drop(hwnd, !dropped_, true);
            break;
        default:
            break;
    }
}

void ComboBoxModel::Type(HWND hwnd, WCHAR character) {
    if (!HasEdit(hwnd)) {
        // A drop list jumps to the next item that starts with the character.
        const WCHAR prefix[2] = {character, 0};
        const int found = Find(selection_, prefix, false);
        if (found >= 0) {
            Choose(hwnd, found);
        }
        return;
    }
    bool changed = false;
    if (character == VK_BACK) {
        changed = edit_.Delete(false);
    } else if (character >= 0x20) {
        const bool hadSelection = edit_.selectionStart() != edit_.selectionEnd();
        changed = edit_.ReplaceSelection(std::u16string_view(&character, 1)) > 0 || hadSelection;
    }
    if (changed) {
        DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(edit_.text().c_str()));
        NotifyCommand(hwnd, CBN_EDITUPDATE);
        NotifyCommand(hwnd, CBN_EDITCHANGE);
    }
}

LRESULT ComboBoxModel::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto index = static_cast<LONG_PTR>(wParam);
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    switch (message) {
        case CB_ADDSTRING:
            return Insert(-1, text, StyleOf(hwnd) & CBS_SORT);
        case CB_INSERTSTRING:
            return Insert(index, text, false);
        case CB_DELETESTRING:
            return Delete(hwnd, index);
        case CB_RESETCONTENT:
            items_.clear();
            Select(hwnd, -1);
            return CB_OKAY;
        case CB_GETCOUNT:
            return static_cast<LRESULT>(items_.size());
        case CB_SETCURSEL:
            Select(hwnd, Valid(index) ? static_cast<int>(index) : -1);
            return Valid(index) ? index : CB_ERR;
        case CB_GETCURSEL:
            return selection_;
        case CB_GETLBTEXT: {
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            if (!Valid(index) || !buffer) {
                return CB_ERR;
            }
            // The caller's buffer must hold CB_GETLBTEXTLEN + 1 characters, as on the platform.
            const std::u16string& item = items_[static_cast<std::size_t>(index)].text;
            item.copy(buffer, item.size());
            buffer[item.size()] = 0;
            return static_cast<LRESULT>(item.size());
        }
        case CB_GETLBTEXTLEN:
            return Valid(index)
                       ? static_cast<LRESULT>(items_[static_cast<std::size_t>(index)].text.size())
                       : CB_ERR;
        case CB_SETITEMDATA:
            if (!Valid(index)) {
                return CB_ERR;
            }
            items_[static_cast<std::size_t>(index)].data = lParam;
            return CB_OKAY;
        case CB_GETITEMDATA:
            return Valid(index) ? items_[static_cast<std::size_t>(index)].data : CB_ERR;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return Find(index, text, message == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            const int found = Find(index, text, false);
            if (found >= 0) {
                Select(hwnd, found);
            }
            return found;
        }
        case CB_SHOWDROPDOWN:
            dropped_ = wParam != 0;
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return dropped_ ? TRUE : FALSE;
        case CB_SETEDITSEL:
            if (!HasEdit(hwnd)) {
                return CB_ERR;
            }
            edit_.Select(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                         static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
            return TRUE;
        case CB_GETEDITSEL: {
            const auto start = static_cast<DWORD>(edit_.selectionStart());
            const auto end = static_cast<DWORD>(edit_.selectionEnd());
            if (auto* out = reinterpret_cast<DWORD*>(wParam)) {
                *out = start;
            }
            if (auto* out = reinterpret_cast<DWORD*>(lParam)) {
                *out = end;
            }
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
        }
        case CB_LIMITTEXT:
            edit_.SetLimit(wParam == 0 ? kEditMaximumTextLimit : wParam);
            return TRUE;
        case WM_SETTEXT: {
            if (!HasEdit(hwnd)) {
                // A drop list shows only its items: the text selects the one that has it.
                const int found = Find(-1, text, true);
                if (found < 0) {
                    return CB_ERR;
                }
                Select(hwnd, found);
                return TRUE;
            }
            ShowText(hwnd, text ? text : u"");
            edit_.Select(0, 0);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
            }
            Drop(hwnd, !dropped_, true);
            return 0;
        case WM_KEYDOWN:
            KeyDown(hwnd, wParam);
            return 0;
        case WM_CHAR:
            Type(hwnd, static_cast<WCHAR>(wParam));
            return 0;
        case WM_SETFOCUS:
            NotifyCommand(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            Drop(hwnd, false, true);
            NotifyCommand(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<ComboBoxModel>(hwnd, message, wParam, lParam);
}

namespace testing {

bool ReadComboBox(HWND comboBox, ComboBoxState& state) {
    return ReadModelState<ComboBoxModel>(comboBox, WC_COMBOBOX, state);
}

}  // namespace testing
}  // namespace haldor::controls
