// The workspace object of a preview window and the protocol that keeps the window's scene
// objects current. Each scene object keeps in "opt" the header it was last built with: while the
// header holds, only its children are re-sent ("objects"); a new header rebuilds the object.
#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

CString CVideoDlg::FormatRenderLine() const {
    CString line;
    if (GetSafeHwnd() == nullptr || !m_view->m_displayed) {
        return line;
    }
    RECT client{};
    GetClientRect(&client);
    line.Format(
        u"\t<render left=\"%d\" top=\"%d\" right=\"%d\" bottom=\"%d\" hwnd=\"%I64d\" "
        u"mode=\"%d\" />\r\n",
        static_cast<int>(client.left), static_cast<int>(client.top), static_cast<int>(client.right),
        static_cast<int>(client.bottom),
        static_cast<INT64>(reinterpret_cast<intptr_t>(GetSafeHwnd())), m_view->m_renderMode);
    return line;
}

HRESULT CVideoDlg::BuildWorkspaceXml(CString& text, CString& header, UINT compression,
                                     UINT bitCount) {
    CAutoLock lock(GetRenderLock());
    const INT width = static_cast<INT>(m_owner->OutputWidth());
    const INT height = static_cast<INT>(m_owner->OutputHeight());
    // With a scaled workspace the window shows that object; the preview-only parts go there.
    const bool drawnHere = !m_scaledWorkspace;

    CString children;
    if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            children += item->GetRenderText();
        }
        if (drawnHere) {
            CString frames;
            BuildHighlightRects(frames, width, height);
            children += frames;
        }
    }
    if (m_view->m_transition) {
        children += m_view->m_transition->m_objectText;
    }
    children += m_randomNoiseText;
    CString renderLine;
    if (drawnHere) {
        CString guides;
        BuildGuideObjects(guides);
        children += guides;
        renderLine = FormatRenderLine();
    }

    const CSettings& settings = m_owner->m_settings;
    CString ownHeader;
    ownHeader.Format(
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"%d\" "
        u"biBitCount=\"%d\" />\r\n\t<params composition=\"%d\" msaasample=\"%d\" "
        u"msaaquality=\"%d\" mlaa=\"%s\" mipmaps=\"%d\" />\r\n",
        width, height, static_cast<int>(compression), static_cast<int>(bitCount),
        m_view->m_composition ? 1 : 0, static_cast<int>(settings.m_msaa[0]),
        static_cast<int>(settings.m_msaa[1]), settings.m_mlaa.GetString(),
        m_view->m_mipmaps ? 1 : 0);
    text.Format(u"<object id=\"workspace-%u\" type=\"scene\">\r\n%s%s%s</object>",
                static_cast<UINT>(m_view->m_number), renderLine.GetString(), children.GetString(),
                ownHeader.GetString());
    // The render line belongs to the header: a moved or resized window rebuilds the object.
    header = ownHeader + renderLine;
    return S_OK;
}

HRESULT CVideoDlg::RefreshSceneObject(IRenderObject* object, const CString& text,
                                      const CString& header) {
    BSTR stored = nullptr;
    const HRESULT read = object->GetTextProperty(u"opt", &stored);
    const bool same = SUCCEEDED(read) && stored != nullptr && header == CString(stored);
    SysFreeString(stored);
    if (same) {
        return object->SetTextProperty(u"objects", text);
    }
    const HRESULT hr = object->UpdateFromXml(text, nullptr);
    object->SetTextProperty(u"opt", header);
    return hr;
}

// The render lock comes first, also around the remix copies: they are engine objects too, and
// the render thread takes the object lock inside the render lock.
HRESULT CVideoDlg::RebuildWorkspace() {
    CAutoLock renderLock(GetRenderLock());
    if (!m_workspace) {
        return E_UNEXPECTED;
    }
    RefreshRemixCopies(RemixRefresh::kRebuild);
    CString text;
    CString header;
    HRESULT hr = BuildWorkspaceXml(text, header, 0, 0);
    if (FAILED(hr)) {
        return hr;
    }
    hr = RefreshSceneObject(m_workspace.Get(), text, header);
    if (m_watermarkLayer) {
        CString layerText;
        CString layerHeader;
        HRESULT layer = BuildWatermarkXml(layerText, layerHeader, 0, 0);
        if (SUCCEEDED(layer)) {
            layer = RefreshSceneObject(m_watermarkLayer.Get(), layerText, layerHeader);
        }
        hr |= layer;
    }
    return hr;
}

HRESULT CVideoDlg::UpdateObjects() {
    CAutoLock renderLock(GetRenderLock());
    if (!m_workspace) {
        return E_UNEXPECTED;
    }
    RefreshRemixCopies(RemixRefresh::kChildren);
    CString text;
    CString header;
    HRESULT hr = BuildWorkspaceXml(text, header, 0, 0);
    if (FAILED(hr)) {
        return hr;
    }
    hr = m_workspace->SetTextProperty(u"objects", text);
    if (m_scaledWorkspace) {
        CString scaledText;
        HRESULT scaled = BuildScaledWorkspaceXml(scaledText);
        if (SUCCEEDED(scaled)) {
            scaled = m_scaledWorkspace->SetTextProperty(u"objects", scaledText);
        }
        if (SUCCEEDED(hr) && FAILED(scaled)) {
            hr = scaled;
        }
    }
    return hr;
}

HRESULT CVideoDlg::PutObjectsProperty(const WCHAR* path, const WCHAR* value) {
    CAutoLock renderLock(GetRenderLock());
    if (!m_workspace) {
        return E_UNEXPECTED;
    }
    {
        CAutoLock lock(&m_objectLock);
        for (auto& [id, entry] : m_remixMap) {
            entry.object->SetTextProperty(path, value);
        }
    }
    return m_workspace->SetTextProperty(path, value);
}
