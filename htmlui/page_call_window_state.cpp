#include "htmlui/page_call_window_state.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "htmlui/html_ui_event.h"
#include "htmlui/html_window_params.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_text_store_bounds.h"
#include "platform/com/variant.h"
#include "platform/text/number_parse.h"

std::optional<RECT> ParseClippingRect(std::u16string_view text) {
    LONG numbers[4]{};
    for (std::size_t index = 0; index < 4; ++index) {
        const std::size_t comma = text.find(u',');
        if (comma == std::u16string_view::npos && index < 3) {
            return std::nullopt;
        }
        numbers[index] = ParseLong(text.substr(0, comma), 10);
        text.remove_prefix(comma == std::u16string_view::npos ? text.size() : comma + 1);
    }
    return RECT{numbers[0], numbers[1], numbers[2], numbers[3]};
}

HRESULT SetCallbackOnClose(PageCall& call) {
    if (call.Text(0) == nullptr) {
        call.SetInteger(DISP_E_BADVARTYPE);
        return S_OK;
    }
    call.dialog.m_closeCallbackFrames.Remove(call.FrameName());
    if (call.NumberAt(0) != 0) {
        call.dialog.m_closeCallbackFrames.Add(call.FrameName());
    }
    call.SetInteger(0);
    return S_OK;
}

HRESULT WindowSubscribeMsg(PageCall& call) {
    if (!call.HasTexts(1)) {
        return E_INVALIDARG;
    }
    const UINT message = ParseULong(call.Text(0), 10);
    call.SetBoolean(call.dialog.m_windowMessageSubscriptions.Subscribe(message, call.FrameName()));
    return S_OK;
}

HRESULT WindowUnsubscribeMsg(PageCall& call) {
    WindowMessageSubscriptions& subscriptions = call.dialog.m_windowMessageSubscriptions;
    const WCHAR* message = call.Text(0);
    call.SetBoolean(message != nullptr
                        ? subscriptions.Unsubscribe(ParseULong(message, 10), call.FrameName())
                        : subscriptions.UnsubscribeEverywhere(call.FrameName()));
    return S_OK;
}

HRESULT DeviceChangeSubscribe(PageCall& call) {
    call.SetBoolean(
        call.dialog.m_deviceChangeFrames.Subscribe(call.dialog.BoundWindow(), call.FrameName()));
    return S_OK;
}

HRESULT DeviceChangeUnsubscribe(PageCall& call) {
    call.SetBoolean(call.dialog.m_deviceChangeFrames.Unsubscribe(call.FrameName()));
    return S_OK;
}

HRESULT SetWindowParams(PageCall& call) {
    const WCHAR* const name = call.Text(0);
    if (name == nullptr) {
        call.SetInteger(DISP_E_BADVARTYPE);
        return S_OK;
    }
    if (const WCHAR* const options = call.Text(1)) {
        CHtmlWindowParams params;
        ParseHtmlWindowParams(params, options);
        if (const WCHAR* const title = call.Text(2)) {
            params.title = title;
        }
        if (!call.dialog.m_windowOptions.SetWindowParams(name, params)) {
            return kPageStoreFull;
        }
    } else {
        call.dialog.m_windowOptions.RemoveWindowParams(name);
    }
    call.SetInteger(0);
    return S_OK;
}

HRESULT SetDefaultWindowParams(PageCall& call) {
    if (const WCHAR* const options = call.Text(0)) {
        CHtmlWindowParams params;
        ParseHtmlWindowParams(params, options);
        if (const WCHAR* const title = call.Text(1)) {
            params.title = title;
        }
        call.dialog.m_windowOptions.SetDefaultWindowParams(params);
    } else {
        call.dialog.m_windowOptions.ClearDefaultWindowParams();
    }
    call.SetInteger(0);
    return S_OK;
}

HRESULT PinDialog(PageCall& call) {
    if (call.HasExactTexts(1)) {
        call.dialog.m_pinned = call.NumberAt(0) != 0;
    }
    call.SetText(call.dialog.m_pinned ? u"1" : u"0");
    return S_OK;
}

HRESULT SetDialogClippingRect(PageCall& call) {
    const WCHAR* text = call.Text(0);
    const RECT clip = text != nullptr ? ParseClippingRect(text).value_or(RECT{}) : RECT{};
    const WCHAR* windowName = call.Text(1);
    if (windowName == nullptr || windowName[0] == 0) {
        call.dialog.SetClippingRect(clip);
        call.SetBoolean(true);
        return S_OK;
    }
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    if (const HRESULT hr = call.MakeRequest(kClipNamedWindowRequest, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text2, windowName);
    request->Rect = clip;
    return call.PostAsynchronous(*request);
}

HRESULT ClipNamedWindow(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    const auto found =
        dialog.m_namedWindows.find(CString(request.Text2 != nullptr ? request.Text2 : u""));
    HRESULT hr = S_OK;
    if (found == dialog.m_namedWindows.end()) {
        hr = E_INVALIDARG;
    } else if (!found->second) {
        hr = E_UNEXPECTED;
    } else {
        found->second->SetClippingRect(request.Rect);
    }
    AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, hr));
    return hr;
}
