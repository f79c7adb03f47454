#include "htmlui/cef_dialog_callback.h"

#include <new>

#include "engines/browser/browser_callback_defaults.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/text/bstr.h"
#include "platform/ui/message_wait.h"

class CCefDialog::CCefDialogCB::DialogCall {
public:
    explicit DialogCall(CCefDialogCB& callback) : m_callback(callback) {
        std::lock_guard<std::mutex> hold(m_callback.m_lock);
        dialog = m_callback.m_dialog;
        if (dialog != nullptr && m_callback.m_callsUnderWay++ == 0) {
            ResetEvent(m_callback.m_noCallsUnderWay);
        }
    }
    ~DialogCall() {
        std::lock_guard<std::mutex> hold(m_callback.m_lock);
        if (dialog != nullptr && --m_callback.m_callsUnderWay == 0) {
            SetEvent(m_callback.m_noCallsUnderWay);
        }
    }
    DialogCall(const DialogCall&) = delete;
    DialogCall& operator=(const DialogCall&) = delete;

    CCefDialog* dialog;

private:
    CCefDialogCB& m_callback;
};

CCefDialog::CCefDialogCB::CCefDialogCB(CCefDialog* dialog)
    : m_dialog(dialog), m_noCallsUnderWay(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
    if (m_noCallsUnderWay == nullptr) {
        throw std::bad_alloc();
    }
}

CCefDialog::CCefDialogCB::~CCefDialogCB() {
    CloseHandle(m_noCallsUnderWay);
}

void CCefDialog::CCefDialogCB::Detach() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_dialog = nullptr;
    }
    WaitForCalls();
}

void CCefDialog::CCefDialogCB::WaitForCalls() {
    // No message ends the wait, but messages other threads send are served meanwhile.
    MsgWaitForMultipleObjects(1, &m_noCallsUnderWay, FALSE, INFINITE, 0);
}

HRESULT CCefDialog::CCefDialogCB::GetFunctionNames(BSTR* names) {
    if (names == nullptr) {
        return E_POINTER;
    }
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString list;
    HRESULT hr = dialog->GetFunctionNames(list);
    return hr == S_OK ? HandOutBrowserText(list, names) : hr;
}

HRESULT CCefDialog::CCefDialogCB::OnPageCall(BSTR name, VARIANT* arguments, LONG count,
                                             BSTR frameName, UINT64 frameId, BSTR callerAddress,
                                             BSTR callerOrigin, BSTR topOrigin, VARIANT* result) {
    if (name == nullptr) {
        return E_POINTER;
    }
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr
               ? E_UNEXPECTED
               : dialog->OnPageCall(BstrText(name), arguments, count, BstrText(frameName), frameId,
                                    PageCaller{BstrText(callerAddress), BstrText(callerOrigin),
                                               BstrText(topOrigin)},
                                    result);
}

HRESULT CCefDialog::CCefDialogCB::OnNewWindow(BSTR url, ICefBrowser* newBrowser, BSTR windowName,
                                              LONG ignored, BSTR openerFrame) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED
                             : dialog->OnNewWindow(BstrText(url), newBrowser, BstrText(windowName),
                                                   ignored, BstrText(openerFrame));
}

HRESULT CCefDialog::CCefDialogCB::OnLoadStart(BSTR url) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnLoadStart(BstrText(url));
}

HRESULT CCefDialog::CCefDialogCB::OnLoadEnd(BSTR url, LONG status) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnLoadEnd(BstrText(url), status);
}

HRESULT CCefDialog::CCefDialogCB::OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr
               ? E_UNEXPECTED
               : dialog->OnLoadError(BstrText(url), code, BstrText(failedUrl), BstrText(errorText));
}

HRESULT CCefDialog::CCefDialogCB::OnTitleChange(BSTR title) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnTitleChange(BstrText(title));
}

HRESULT CCefDialog::CCefDialogCB::OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) {
    if (url == nullptr || mimeType == nullptr || content == nullptr) {
        return E_POINTER;
    }
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString type;
    CString body;
    const HRESULT hr = dialog->OnResourceRequest(BstrText(url), type, body);
    if (FAILED(hr)) {
        return hr;
    }
    return HandOutBrowserResource(type, body, mimeType, content);
}

HRESULT CCefDialog::CCefDialogCB::OnBeforeNavigation(BSTR url) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnBeforeNavigation(BstrText(url));
}

HRESULT CCefDialog::CCefDialogCB::OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString newPath = path != nullptr ? BstrText(*path) : CString();
    HRESULT hr = dialog->OnDownloadBegin(item, newPath, flag);
    if (hr == S_OK && path != nullptr) {
        BSTR replacement = nullptr;
        HRESULT copied = HandOutBrowserText(newPath, &replacement);
        if (FAILED(copied)) {
            return copied;
        }
        SysFreeString(*path);
        *path = replacement;
    }
    return hr;
}

HRESULT CCefDialog::CCefDialogCB::OnDownloadUpdate(ICefDownloadItem* item, LONG reserved,
                                                   LONG* flag) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnDownloadUpdate(item, reserved, flag);
}

HRESULT CCefDialog::CCefDialogCB::OnSetCursor(LONG ignored, HCURSOR cursor) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnBrowserSetCursor(ignored, cursor);
}

HRESULT CCefDialog::CCefDialogCB::OnPaint(const BYTE* pixels, LONG width, LONG height) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED : dialog->OnPaintSoftware(pixels, width, height);
}

HRESULT CCefDialog::CCefDialogCB::OnAcceleratedPaint(HANDLE sharedHandle, LONG ignored, LONG width,
                                                     LONG height) {
    DialogCall call(*this);
    CCefDialog* dialog = call.dialog;
    return dialog == nullptr ? E_UNEXPECTED
                             : dialog->OnPaintAccelerated(sharedHandle, ignored, width, height);
}
