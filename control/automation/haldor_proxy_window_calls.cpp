// CallFunc: the window operations a client uses to place the dialog it had built inside its own
// windows, which need no dialog, and every other command forwarded to the dialog at full trust.
#include "control/automation/haldor_proxy.h"

#include <limits>
#include <string_view>

#include "app/main_dialog.h"
#include "control/automation/proxy_window_calls.h"
#include "control/properties/key_listing_keys.h"
#include "control/properties/property_call.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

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

HRESULT ProxySetParentCall(std::u16string_view arguments) {
    std::u16string_view childText;
    std::u16string_view parentText;
    HWND window = nullptr;
    HWND parent = nullptr;
    if (!SplitAtFirstComma(arguments, &childText, &parentText) || !ReadWindow(childText, &window) ||
        !ReadWindow(parentText, &parent)) {
        return E_INVALIDARG;
    }
    SetParent(window, parent);
    return S_OK;
}

// "window,a,b" moves the window to (a, b) or sizes it to a by b, keeping the rest.
HRESULT ProxyPlaceWindow(std::u16string_view arguments, UINT keep) {
    HWND window = nullptr;
    int a = 0;
    int b = 0;
    if (!ReadWindowAndPair(arguments, &window, &a, &b)) {
        return E_INVALIDARG;
    }
    const bool size = keep == SWP_NOMOVE;
    SetWindowPos(window, nullptr, size ? 0 : a, size ? 0 : b, size ? a : 0, size ? b : 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | keep);
    return S_OK;
}

HRESULT ProxySetPositionCall(std::u16string_view arguments) {
    return ProxyPlaceWindow(arguments, SWP_NOSIZE);
}

HRESULT ProxySetSizeCall(std::u16string_view arguments) {
    return ProxyPlaceWindow(arguments, SWP_NOMOVE);
}

struct ProxyWindowCallRow {
    std::u16string_view name;
    HRESULT (*run)(std::u16string_view arguments);
    std::u16string_view description;
};

constexpr ProxyWindowCallRow kProxyWindowCalls[] = {
    {u"winapi:setparent", ProxySetParentCall,
     u"CHILD,PARENT: makes window CHILD (a handle number) a child of window PARENT"},
    {u"winapi:setpos", ProxySetPositionCall, u"WINDOW,X,Y: moves the window, keeping its size"},
    {u"winapi:setsize", ProxySetSizeCall,
     u"WINDOW,WIDTH,HEIGHT: sizes the window, keeping its place"},
};

const ProxyWindowCallRow* FindProxyWindowCall(std::u16string_view name) {
    for (const ProxyWindowCallRow& row : kProxyWindowCalls) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

HRESULT RunProxyWindowCall(std::u16string_view name, std::u16string_view arguments) {
    const ProxyWindowCallRow* row = FindProxyWindowCall(name);
    return row != nullptr ? row->run(arguments) : S_FALSE;
}

void AppendProxyWindowCallListing(CString& listing) {
    for (const ProxyWindowCallRow& row : kProxyWindowCalls) {
        AppendFunctionListingLine(listing, row.name, false, kTrustFull, row.description);
    }
}

bool AppendProxyWindowCallLine(CString& listing, std::u16string_view name) {
    const ProxyWindowCallRow* row = FindProxyWindowCall(name);
    if (row == nullptr) {
        return false;
    }
    AppendFunctionListingLine(listing, row->name, false, kTrustFull, row->description);
    return true;
}

HRESULT CHaldorProxy::CallFunc(BSTR func, BSTR args) {
    if (func == nullptr) {
        return E_POINTER;
    }
    const WCHAR* arguments = args != nullptr ? args : u"";
    CString name(func);
    name.MakeLower();
    const std::u16string_view lowered(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    if (const HRESULT hr = RunProxyWindowCall(lowered, arguments); hr != S_FALSE) {
        return hr;
    }
    if (m_dialog == nullptr) {
        return E_UNEXPECTED;
    }
    return m_dialog->CallFunction(func, arguments, kTrustFull);
}
