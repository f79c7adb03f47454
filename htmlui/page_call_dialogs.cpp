// The page functions that open and close dialogs and windows and leave a result for the opener.
// Opening queues to the window thread (page_request_dialogs.h), where the new dialog or window
// takes the opener's trust, capped by the level of the call that opened it.
#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "control/properties/property_call.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_request_dialogs.h"
#include "platform/text/number_parse.h"
#include "special/tovrel_page.h"

namespace {

// The size text "width,height" as the rectangle 0, 0, width, height; empty with fewer than two
// pieces. Reads no further than the second comma.
RECT DialogSizeRect(const WCHAR* text) {
    if (text == nullptr) {
        return RECT{};
    }
    std::u16string_view rest(text);
    const std::size_t comma = rest.find(u',');
    if (comma == std::u16string_view::npos) {
        return RECT{};
    }
    const std::u16string_view width = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    const std::u16string_view height = rest.substr(0, rest.find(u','));
    return RECT{0, 0, ParseLong(width, 10), ParseLong(height, 10)};
}

// Code 25 with the page, its parameter, the size and the extra browser configuration; `flags`
// and `title` only for a plain child dialog.
HRESULT PostChildDialog(PageCall& call, bool automatic, LONG extraIndex) {
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kNewDialogRequest, request); FAILED(hr)) {
        return hr;
    }
    request->Number1 = automatic ? 1 : 0;
    SetRequestText(request->Text1, call.Text(0));
    SetRequestText(request->Text2, call.Text(1));
    request->Rect = DialogSizeRect(call.Text(2));
    if (!automatic) {
        request->Number2 = call.NumberAt(3);
        SetRequestText(request->Text3, call.Text(4));
    }
    SetRequestText(request->Text4, call.Text(extraIndex));
    return call.PostAnsweringTrue(*request);
}

// Whether a window description's options ("…&key:value&…") name a window or a shared texture
// the copy would be drawn into: only fully trusted callers may point the program's drawing at
// windows and handles of their choosing. Linear in the text.
bool NamesDrawingTarget(std::u16string_view description) {
    std::size_t at = description.find(u'&');
    while (at != std::u16string_view::npos) {
        std::u16string_view option = description.substr(at + 1);
        const std::size_t next = option.find(u'&');
        option = option.substr(0, next);
        const CString key(option.substr(0, option.find(u':')));
        if (key.CompareNoCase(u"hwnd") == 0 || key.CompareNoCase(u"d3dhandle") == 0) {
            return true;
        }
        at = next == std::u16string_view::npos ? next : at + 1 + next;
    }
    return false;
}

// The part of a "prefix_name" after its first '_'.
CString NameAfterPrefix(const CString& name) {
    CString prefix;
    CString rest;
    SplitAtChar(prefix, rest, name.GetString(), u'_');
    return rest;
}

bool StartsWithText(const CString& text, const WCHAR* prefix) {
    return text.Find(prefix) == 0;
}

}  // namespace

HRESULT NewDialog(PageCall& call) {
    if (!call.HasTexts(1)) {
        return E_INVALIDARG;
    }
    return PostChildDialog(call, false, 5);
}

HRESULT NewAutoDialog(PageCall& call) {
    if (!call.HasTexts(1)) {
        return E_INVALIDARG;
    }
    if (call.dialog.m_isAutoDialog) {
        call.SetBoolean(false);
        return S_OK;
    }
    return PostChildDialog(call, true, 3);
}

HRESULT NewWindow(PageCall& call) {
    if (!call.HasTexts(2)) {
        return E_UNEXPECTED;
    }
    if (call.TrustLevel() < kTrustFull && NamesDrawingTarget(call.Text(1))) {
        return E_ACCESSDENIED;
    }
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequestWithText(kNewWindowRequest, 0, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text3, call.Text(1));
    SetRequestText(request->Text1, call.Text(2));
    return call.PostAsynchronous(*request);
}

HRESULT CloseDialog(PageCall& call) {
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kCloseOwnedDialogRequest, request); FAILED(hr)) {
        return hr;
    }
    return call.Post(*request);
}

HRESULT Close(PageCall& call) {
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kCloseRequest, request); FAILED(hr)) {
        return hr;
    }
    return call.PostAnsweringTrue(*request);
}

HRESULT ClosePageWindow(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (!call.HasExactTexts(1) || mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    const CString name(call.Text(0));
    if (name == u"overlay" || name == u"overlaym") {
        ReleaseOverlayPage(*mainDialog, name == u"overlaym" ? 1 : 0);
        call.SetBoolean(true);
        return S_OK;
    }
    if (StartsWithText(name, u"layer_") || StartsWithText(name, u"layerm_")) {
        const CString layer = NameAfterPrefix(name);
        call.SetBoolean(
            !layer.IsEmpty() &&
            RemoveOverlayLayer(*mainDialog, StartsWithText(name, u"layerm_") ? 1 : 0, layer));
        return S_OK;
    }
    if (StartsWithText(name, u"tovrel_")) {
        call.SetBoolean(RemoveTovrelPage(*mainDialog, NameAfterPrefix(name)));
        return S_OK;
    }
    if (name.IsEmpty()) {
        call.SetBoolean(false);
        return S_OK;
    }
    PageRequestPtr request;
    const HRESULT hr = call.MakeRequestWithText(kCloseNamedWindowRequest, 0, request);
    return FAILED(hr) ? hr : call.PostAnsweringTrue(*request);
}

HRESULT SetDialogResult(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    call.dialog.SetDialogResult(call.Text(0));
    call.SetBoolean(true);
    return S_OK;
}
