#include "htmlui/html_dialog_offscreen.h"

#include <utility>

#include "common/util/text_helpers.h"
#include "engines/browser/browser_component.h"
#include "htmlui/offscreen_scene_xml.h"
#include "platform/base/guid_text.h"

namespace {

// "htmldlg-<kind>-<guid without braces>-<counter>": the fresh GUID keeps ids apart across
// processes sharing an engine, the counter between the two objects of one dialog.
CString NewObjectId(const WCHAR* kind, const CString& guidText) {
    CString id;
    id.Format(u"htmldlg-%s-%s-%I64u", kind, guidText.GetString(), NextUniqueCounter());
    return id;
}

HRESULT NewGuidText(CString& out) {
    GUID guid{};
    if (HRESULT hr = CoCreateGuid(&guid); FAILED(hr)) {
        return hr;
    }
    GuidToString(out, guid);
    out.Remove(u'{');
    out.Remove(u'}');
    return S_OK;
}

}  // namespace

HRESULT HtmlDialogOffscreen::Create(DWORD windowFlags, ICefBrowser* browser, IRenderEngine* engine,
                                    HWND window, const RECT& client) {
    const bool wanted = (windowFlags & kHtmlDialogOffscreenFlag) != 0 &&
                        (windowFlags & kHtmlDialogLayeredFlag) == 0;
    if (!wanted || browser == nullptr) {
        return S_FALSE;
    }
    if (engine == nullptr) {
        return E_FAIL;
    }
    CString guidText;
    if (HRESULT hr = NewGuidText(guidText); FAILED(hr)) {
        return hr;
    }
    const CString browserObjectId = NewObjectId(u"cef", guidText);
    const CString sceneId = NewObjectId(u"mix", guidText);

    // The browser object shows the dialog's own browser, given as its data source. The scene
    // names the new browser object from the start, so the page shows at once.
    ComPtr<IRenderObject> browserObject;
    if (HRESULT hr = engine->CreateObject(BuildOffscreenBrowserXml(browserObjectId, window),
                                          reinterpret_cast<const BYTE*>(browser),
                                          browserObject.GetAddressOf());
        FAILED(hr)) {
        return hr;
    }
    ComPtr<IRenderObject> scene;
    if (HRESULT hr = engine->CreateObject(SceneXml(sceneId, browserObjectId, window, client),
                                          nullptr, scene.GetAddressOf());
        FAILED(hr)) {
        return hr;
    }
    ComPtr<ICefBrowser> objectBrowser;
    if (FAILED(browserObject->QueryInterface(
            uuidof<ICefBrowser>(), reinterpret_cast<void**>(objectBrowser.GetAddressOf())))) {
        return E_NOINTERFACE;
    }
    m_browserObjectId = browserObjectId;
    m_browserObject = std::move(browserObject);
    m_sceneId = sceneId;
    m_scene = std::move(scene);
    return S_OK;
}

HRESULT HtmlDialogOffscreen::SetPagePart(bool after, const CString& xml) {
    CString parsed;
    if (HRESULT hr = ParsedSceneFragment(xml, parsed); FAILED(hr)) {
        return hr;
    }
    (after ? m_after : m_before) = std::move(parsed);
    return S_OK;
}

HRESULT HtmlDialogOffscreen::ApplyScene(HWND window, const RECT& client) {
    if (!m_scene) {
        return S_FALSE;
    }
    return m_scene->UpdateFromXml(SceneXml(m_sceneId, m_browserObjectId, window, client), nullptr);
}

void HtmlDialogOffscreen::Release() {
    m_browserObject = nullptr;
    m_scene = nullptr;
    m_browserObjectId.Empty();
    m_sceneId.Empty();
}

CString HtmlDialogOffscreen::SceneXml(const CString& sceneId, const CString& browserObjectId,
                                      HWND window, const RECT& client) const {
    return BuildOffscreenSceneXml(
        OffscreenSceneParts{sceneId, browserObjectId, client, window, m_before, m_after});
}
