// CCefDialog: a dialog window hosting exactly one browser of the browser component. It creates
// and configures the browser, turns each call the component makes on the host into one of its
// own virtual operations, keeps the browser's window inside the dialog (or paints a windowless
// browser's frames into the dialog) and keeps the page zoom equal to the display scale. It has
// no page logic: HTML dialogs derive from it and override the operations.
#pragma once

#include <mutex>

#include "engines/browser/browser_component.h"
#include "htmlui/accelerated_paint_resources.h"
#include "htmlui/design_dpi.h"
#include "htmlui/page_caller.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/d3d/d3d11.h"
#include "platform/d3d/d3d_compiler.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"
#include "platform/ui/cursors.h"

class CCefDialog : public CDialog {
public:
    CCefDialog(UINT templateId, CWnd* parent);
    // A derived dialog lets the browser go (DestroyWindow) in its own destructor: the component's
    // threads call its overrides until then, and they must not meet a half-destroyed object.
    ~CCefDialog() override;
    CCefDialog(const CCefDialog&) = delete;
    CCefDialog& operator=(const CCefDialog&) = delete;

    // Holds `browser` (the old one is let go), registers the callbacks with it and creates it
    // with the completed configuration. A step that fails ends it with the browser held but not
    // created, and answers that step's failure.
    HRESULT AttachBrowser(ICefBrowser* browser);
    // Loads `url`; a local path (a drive or a share) goes out as a file address with forward
    // slashes, escaped. E_NOTIMPL without a browser.
    HRESULT Navigate(const CString& url);
    // Page coordinates to window pixels: multiplies by the page zoom (1.0 without a browser),
    // truncating toward zero.
    void ScalePointByZoom(RECT& rect) const;
    void ScaleSizeByZoom(SIZE& size) const;
    // Detaches the callbacks, lets the browser go and destroys the window.
    BOOL DestroyWindow() override;

    // Runs `script` in the page's main frame, or in the frame named `frame` (the main frame for
    // none). E_NOTIMPL without a browser; else what the browser answered.
    HRESULT ExecuteScript(const WCHAR* script);
    HRESULT ExecuteScriptInFrame(const WCHAR* script, const WCHAR* frame);

    ICefBrowser* Browser() const { return HeldBrowser().Get(); }
    // The browser's own window; none for a windowless browser or without one.
    HWND GetBrowserHwnd() const;
    int Dpi() const { return m_dpi; }

    // Set by the derived dialog before OnInitDialog (or, for a popup's browser, before
    // AttachBrowser): a windowless browser whose frames the dialog paints, a layered window
    // receiving those frames, and the zoom following the dialog's monitor rather than the system.
    BOOL m_offscreen = FALSE;
    BOOL m_layered = FALSE;
    BOOL m_perMonitorScale = FALSE;

    // ---- what the component's callbacks become; the defaults are what a bare host answers ----

    // The component's configuration when it still needs one; empty by default.
    virtual HRESULT GetManagerConfiguration(CString& configuration);
    // The browser's configuration XML before the dialog's own values go in; left as it is.
    virtual HRESULT GetBrowserConfiguration(CString& configuration);
    // The comma list of functions the page may call; S_FALSE, none.
    virtual HRESULT GetFunctionNames(CString& names);
    // `caller` says whose script called a function of `frameName`'s.
    virtual HRESULT OnPageCall(const CString& name, VARIANT* arguments, LONG count,
                               const CString& frameName, UINT64 frameId, const PageCaller& caller,
                               VARIANT* result);
    // S_OK adopts `newBrowser`; S_FALSE (the default) leaves it to the component.
    virtual HRESULT OnNewWindow(const CString& url, ICefBrowser* newBrowser,
                                const CString& windowName, LONG ignored,
                                const CString& openerFrame);
    // Adopts the browser's window and re-applies the zoom: a new page starts at the browser's
    // own zoom.
    virtual HRESULT OnLoadStart(const CString& url);
    virtual HRESULT OnLoadEnd(const CString& url, LONG status);
    virtual HRESULT OnLoadError(const CString& url, LONG code, const CString& failedUrl,
                                const CString& errorText);
    virtual HRESULT OnTitleChange(const CString& title);
    // Success serves the resource; E_FAIL by default.
    virtual HRESULT OnResourceRequest(const CString& url, CString& mimeType, CString& content);
    virtual HRESULT OnBeforeNavigation(const CString& url);
    // S_OK takes the download, with `path` possibly changed; S_FALSE by default.
    virtual HRESULT OnDownloadBegin(ICefDownloadItem* item, CString& path, LONG* flag);
    virtual HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG reserved, LONG* flag);
    // A windowless page's cursor: kept and shown at once; ignored for a windowed browser,
    // whose window shows its own.
    virtual HRESULT OnBrowserSetCursor(LONG ignored, HCURSOR cursor);
    // A software frame (BGRA, rows top-down) into the window.
    virtual HRESULT OnPaintSoftware(const BYTE* pixels, LONG width, LONG height);
    // A frame in a shared texture, drawn through the graphics device into the window.
    virtual HRESULT OnPaintAccelerated(HANDLE sharedHandle, LONG ignored, LONG width, LONG height);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    // Sets the page zoom to the display scale.
    void ApplyDisplayZoom();
    // Makes a windowed browser's window a visible child at the dialog's top left.
    void AdoptBrowserWindow();

    DECLARE_MESSAGE_MAP()

private:
    class CCefDialogCB;

    void ReadDpi();
    // The steps of an accelerated frame (cef_dialog_accelerated_paint.cpp).
    HRESULT CompileShadersOnce();
    HRESULT LoadGraphicsLibraryOnce();
    HRESULT CreateFactoryOnce();
    HRESULT OpenSharedTextureOnDevice(HANDLE sharedHandle);
    HRESULT CreateDeviceWithSharedTexture(HANDLE sharedHandle);
    HRESULT CreateTargetOnce(const D3D11_TEXTURE2D_DESC& size);
    HRESULT CreateQuadOnce();
    HRESULT DrawQuad(const D3D11_TEXTURE2D_DESC& size);
    HRESULT ShowDrawnFrame(const D3D11_TEXTURE2D_DESC& size);
    // The browser, held for one use: the component's threads reach the dialog through its
    // callbacks while the window's thread may let the browser go.
    ComPtr<ICefBrowser> HeldBrowser() const;
    // Detaches the callbacks from the browser and lets it go.
    void ReleaseBrowser();

    ComPtr<CCefDialogCB> m_callback;
    ComPtr<ICefBrowserManager> m_manager;
    mutable std::mutex m_browserLock;
    ComPtr<ICefBrowser> m_browser;  // under m_browserLock
    HCURSOR m_cursor = nullptr;
    int m_dpi = kDesignDpi;
    HMODULE m_graphicsLibrary = nullptr;
    ComPtr<IDXGIFactory1> m_factory;
    ComPtr<ID3DBlob> m_vertexShaderCode;
    ComPtr<ID3DBlob> m_pixelShaderCode;
    AcceleratedPaintResources m_accelerated;
};
