// The object a CCefDialog registers with its browser: both callback interfaces of the
// component, each call handed to the dialog's virtual operation of the same meaning.
//
// The component calls it on its own threads and may still hold it, or be inside a call, when
// the dialog lets the browser go. So it is counted, its link to the dialog is cut under a lock
// when the dialog goes (a later call answers E_UNEXPECTED), and the dialog waits for the calls
// under way before it lets the browser go; the wait serves messages sent to the waiting thread,
// since a call may be sending to the dialog's window.
#pragma once

#include <mutex>

#include "htmlui/cef_dialog.h"
#include "platform/com/com_object.h"

class CCefDialog::CCefDialogCB final : public ComObject<ICefBrowserCB, ICefBrowserRenderCB> {
public:
    explicit CCefDialogCB(CCefDialog* dialog);
    ~CCefDialogCB() override;

    // Cuts the link to the dialog, then waits for the calls under way; later calls answer
    // E_UNEXPECTED.
    void Detach();

    HRESULT GetFunctionNames(BSTR* names) override;
    HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName, UINT64 frameId,
                       BSTR callerAddress, BSTR callerOrigin, BSTR topOrigin,
                       VARIANT* result) override;
    HRESULT OnNewWindow(BSTR url, ICefBrowser* newBrowser, BSTR windowName, LONG ignored,
                        BSTR openerFrame) override;
    HRESULT OnLoadStart(BSTR url) override;
    HRESULT OnLoadEnd(BSTR url, LONG status) override;
    HRESULT OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) override;
    HRESULT OnTitleChange(BSTR title) override;
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override;
    HRESULT OnBeforeNavigation(BSTR url) override;
    HRESULT OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) override;
    HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG reserved, LONG* flag) override;
    HRESULT OnSetCursor(LONG ignored, HCURSOR cursor) override;
    // What a dialog does not act on: the component's own handling applies.
    HRESULT OnScriptContextCreated(BSTR /*frameName*/) override { return S_OK; }
    HRESULT OnAddressChange(BSTR /*url*/) override { return S_OK; }
    HRESULT OnStatusMessage(BSTR /*text*/) override { return S_OK; }
    HRESULT OnConsoleMessage(BSTR /*message*/, BSTR /*sourceUrl*/, LONG /*line*/) override {
        return S_FALSE;
    }
    HRESULT OnKeyEvent(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) override {
        return S_FALSE;
    }
    HRESULT OnRenderProcessGone(LONG /*status*/) override { return S_OK; }
    HRESULT OnPageUnresponsive() override { return S_OK; }

    HRESULT OnPaint(const BYTE* pixels, LONG width, LONG height) override;
    HRESULT OnAcceleratedPaint(HANDLE sharedHandle, LONG ignored, LONG width, LONG height) override;

private:
    void WaitForCalls();

    // One call into the dialog: the dialog (null once detached), counted while the call runs.
    class DialogCall;

    std::mutex m_lock;
    CCefDialog* m_dialog;      // under m_lock
    int m_callsUnderWay = 0;   // under m_lock
    HANDLE m_noCallsUnderWay;  // manual reset, set while m_callsUnderWay is 0
};
