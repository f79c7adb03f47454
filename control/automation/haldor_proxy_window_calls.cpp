// CallFunc: the window operations a client uses to place the dialog it had built inside its own
// windows ("winapi:setparent", "winapi:setpos", "winapi:setsize"), which need no dialog, and every
// other command forwarded to the dialog at full trust.
#include "control/automation/haldor_proxy.h"

#include <limits>
#include <string_view>

#include "app/main_dialog.h"
#include "control/properties/property_call.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

constexpr std::u16string_view kWindowCallPrefix = u"winapi:";

// The text before the first comma and the rest after it; false when there is no comma or the
// text starts with one.
bool SplitAtFirstComma(std::u16string_view text, std::u16string_view* first,
                       std::u16string_view* rest) {
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos || comma == 0) {
        return false;
    }
    *first = text.substr(0, comma);
    *rest = text.substr(comma + 1);
    return true;
}

// A window named by its handle's decimal number.
bool ReadWindow(std::u16string_view text, HWND* window) {
    LONGLONG number = 0;
    if (ParseWholeInteger(text, 0, std::numeric_limits<LONGLONG>::max(), &number) !=
        WholeNumber::kNumber) {
        return false;
    }
    *window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(number));
    return true;
}

bool ReadCoordinate(std::u16string_view text, int* coordinate) {
    LONGLONG number = 0;
    if (ParseWholeInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                          &number) != WholeNumber::kNumber) {
        return false;
    }
    *coordinate = static_cast<int>(number);
    return true;
}

// "window,a,b": the window and two coordinates.
bool ReadWindowAndPair(std::u16string_view arguments, HWND* window, int* a, int* b) {
    std::u16string_view windowText;
    std::u16string_view pair;
    std::u16string_view aText;
    std::u16string_view bText;
    return SplitAtFirstComma(arguments, &windowText, &pair) &&
           SplitAtFirstComma(pair, &aText, &bText) && ReadWindow(windowText, window) &&
           ReadCoordinate(aText, a) && ReadCoordinate(bText, b);
}

// The window operation `operation` names, run: S_OK whatever the window layer answers;
// E_INVALIDARG for arguments that do not read; S_FALSE for an operation this is not.
HRESULT RunWindowCall(std::u16string_view operation, std::u16string_view arguments) {
    HWND window = nullptr;
    int a = 0;
    int b = 0;
    if (operation == u"setparent") {
        std::u16string_view childText;
        std::u16string_view parentText;
        HWND parent = nullptr;
        if (!SplitAtFirstComma(arguments, &childText, &parentText) ||
            !ReadWindow(childText, &window) || !ReadWindow(parentText, &parent)) {
            return E_INVALIDARG;
        }
        SetParent(window, parent);
        return S_OK;
    }
    if (operation == u"setpos") {
        if (!ReadWindowAndPair(arguments, &window, &a, &b)) {
            return E_INVALIDARG;
        }
        SetWindowPos(window, nullptr, a, b, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
        return S_OK;
    }
    if (operation == u"setsize") {
        if (!ReadWindowAndPair(arguments, &window, &a, &b)) {
            return E_INVALIDARG;
        }
        SetWindowPos(window, nullptr, 0, 0, a, b, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
        return S_OK;
    }
    return S_FALSE;
}

}  // namespace

HRESULT CHaldorProxy::CallFunc(BSTR func, BSTR args) {
    if (func == nullptr) {
        return E_POINTER;
    }
    const WCHAR* arguments = args != nullptr ? args : u"";
    CString name(func);
    name.MakeLower();
    const std::u16string_view lowered(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    if (lowered.starts_with(kWindowCallPrefix)) {
        const HRESULT hr = RunWindowCall(lowered.substr(kWindowCallPrefix.size()), arguments);
        if (hr != S_FALSE) {
            return hr;
        }
    }
    if (m_dialog == nullptr) {
        return E_UNEXPECTED;
    }
    return m_dialog->CallFunction(func, arguments, kTrustFull);
}
