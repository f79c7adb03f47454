// An HTML dialog's offscreen composition: the browser object the render engine fills from the
// dialog's page and the scene that shows it between the page's own scene XML. Made once when the
// dialog initialises; the scene is applied again whenever the client area or the page's scene
// XML changes.
#pragma once

#include "engines/browser/browser_component.h"
#include "engines/render/render_engine.h"
#include "htmlui/html_dialog_window_flags.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class HtmlDialogOffscreen {
public:
    // Makes the browser object showing `browser` (the dialog's) and the scene for `window`
    // (client rectangle `client`), under ids no other dialog uses, replacing those held. Only a
    // dialog with a browser whose window flags hold the offscreen flag and not the layered one
    // gets them: S_FALSE, with nothing made, for any other. E_FAIL without an engine; else the
    // engine's failure, with nothing kept; E_NOINTERFACE, with nothing kept, when the engine's
    // browser object is no browser.
    HRESULT Create(DWORD windowFlags, ICefBrowser* browser, IRenderEngine* engine, HWND window,
                   const RECT& client);
    // The page's scene XML before (`after` false) or after the browser object, kept as it
    // parses (ParsedSceneFragment). E_INVALIDARG, with the part kept as it was, for text that is
    // not a well-formed fragment.
    HRESULT SetPagePart(bool after, const CString& xml);
    // Rebuilds the scene for the current client area. S_FALSE without a scene.
    HRESULT ApplyScene(HWND window, const RECT& client);
    // Lets both objects go; the ids are forgotten.
    void Release();

    const CString& BrowserObjectId() const { return m_browserObjectId; }
    const CString& SceneId() const { return m_sceneId; }
    IRenderObject* BrowserObject() const { return m_browserObject.Get(); }
    IRenderObject* Scene() const { return m_scene.Get(); }

private:
    CString SceneXml(const CString& sceneId, const CString& browserObjectId, HWND window,
                     const RECT& client) const;

    CString m_browserObjectId;
    ComPtr<IRenderObject> m_browserObject;
    CString m_sceneId;
    ComPtr<IRenderObject> m_scene;
    CString m_before;
    CString m_after;
};
