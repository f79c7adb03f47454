// The page functions on the pointer and the screen, the pictures of attached items, popup menus
// and screen areas. Moving the pointer and reading the screen are for fully trusted pages only:
// either would let a page act on or see what the user does in other programs.
#include <algorithm>

#include "control/properties/property_call.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "items/video_item.h"
#include "platform/com/task_mem.h"
#include "platform/ui/keyboard_input.h"
#include "sources/video_source.h"

namespace {

constexpr LONG kDefaultFrameQuality = 70;

// The current picture of `slot`'s item as an image file in Base64, kept for the crop; none
// without an item, a picture or an encoding.
bool EncodeAttachedFrame(CControlHtmlDlg& dialog, INT slot, const CString& format, LONG quality,
                         CString& text) {
    const ComPtr<CVideoItem> item = dialog.m_attachedItems[slot].GetItem();
    if (!item || !item->source) {
        return false;
    }
    CVideoSource& source = *item->source;
    ComPtr<IRenderObject> renderObject;
    {
        CAutoLock hold(source.GetRenderLock());
        renderObject = source.renderObject;
    }
    BYTE* frame = nullptr;
    if (!renderObject || FAILED(renderObject->GrabPicture(&frame)) || frame == nullptr) {
        return false;
    }
    const HRESULT hr = dialog.KeepFrameAndEncode(text, frame, format, quality);
    CoTaskMemFree(frame);
    return SUCCEEDED(hr);
}

// Queues a request of the main dialog's with the call's first text; E_UNEXPECTED without one.
HRESULT PostMainDialogRequest(PageCall& call, INT code) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    PageRequestPtr request;
    const HRESULT hr = call.MakeRequestWithText(code, 0, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

}  // namespace

HRESULT GetCursorPosition(PageCall& call) {
    POINT point{};
    if (!GetCursorPos(&point)) {
        call.SetNull();
        return S_OK;
    }
    CString text;
    text.Format(u"%d,%d", point.x, point.y);
    call.SetText(text.GetString());
    return S_OK;
}

HRESULT SetCursorPosition(PageCall& call) {
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    if (call.TrustLevel() < kTrustFull) {
        return E_ACCESSDENIED;
    }
    call.SetBoolean(SetCursorPos(call.NumberAt(0), call.NumberAt(1)) != FALSE);
    return S_OK;
}

HRESULT GetScreenPixel(PageCall& call) {
    if (call.Count() != 0 && !call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    if (call.TrustLevel() < kTrustFull) {
        return E_ACCESSDENIED;
    }
    POINT point{};
    if (call.Count() == 2) {
        point = POINT{call.NumberAt(0), call.NumberAt(1)};
    } else if (!GetCursorPos(&point)) {
        call.SetNull();
        return S_OK;
    }
    COLORREF colour = 0;
    if (FAILED(call.dialog.GetScreenPixel(point, &colour)) || colour == static_cast<COLORREF>(-1)) {
        call.SetNull();
        return S_OK;
    }
    CString text;
    text.Format(u"%08X", colour);
    call.SetText(text.GetString());
    return S_OK;
}

HRESULT GetFrame(PageCall& call, INT slot) {
    // An item's picture is for those who may see its properties.
    if (call.TrustLevel() < kTrustScenes) {
        return E_ACCESSDENIED;
    }
    const WCHAR* format = call.Text(0);
    const WCHAR* quality = call.Text(1);
    CString text;
    if (EncodeAttachedFrame(call.dialog, slot, format != nullptr ? format : u"jpeg",
                            quality != nullptr ? call.NumberAt(1) : kDefaultFrameQuality, text)) {
        call.SetText(text.GetString());
    } else {
        call.SetNull();
    }
    return S_OK;
}

HRESULT GetAutoCrop(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    const int tolerance = static_cast<int>(std::clamp<LONG>(call.NumberAt(0), 0, 255));
    RECT crop{};
    if (FAILED(call.dialog.ComputeAutoCrop(&crop, tolerance))) {
        call.SetNull();
        return S_OK;
    }
    CString text;
    text.Format(u"%d,%d,%d,%d", crop.left, crop.top, crop.right, crop.bottom);
    call.SetText(text.GetString());
    return S_OK;
}

HRESULT RequestPopupMenu(PageCall& call) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    return PostMainDialogRequest(call, kPopupMenuRequest);
}

HRESULT SelScreenArea(PageCall& call) {
    return PostMainDialogRequest(call, kScreenAreaRequest);
}
