// Remix copies: the view's composition at a size and picture format a consumer asks for, without
// the preview-only objects. The window refreshes them with its workspace.
#include <new>
#include <utility>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_remix_copies.h"
#include "scenes/view_transition.h"

CViewRemixRemover::~CViewRemixRemover() {
    if (m_renderLock && m_copies && !m_id.IsEmpty()) {
        CAutoLock renderLock(m_renderLock.get());
        {
            CAutoLock lock(&m_copies->objectLock);
            const auto entry = m_copies->map.find(m_id);
            if (entry != m_copies->map.end() && --entry->second.useCount <= 0) {
                m_copies->map.erase(entry);
            }
        }
        // The engine object may go with this reference: still under the render lock.
        m_object.Reset();
    }
}

HRESULT CViewRemixRemover::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (riid != uuidof<IRenderObject>()) {
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    return m_object ? m_object->QueryInterface(riid, out) : E_NOINTERFACE;
}

void CViewRemixRemover::Hold(const CString& id, std::shared_ptr<CCritSec> renderLock,
                             std::shared_ptr<ViewRemixCopies> copies, IRenderObject* object) {
    m_id = id;
    m_renderLock = std::move(renderLock);
    m_copies = std::move(copies);
    m_object = object;
}

HRESULT CVideoDlg::CreateRemixRemover(IUnknown** remover, CString* id, UINT width, UINT height,
                                      INT64 frameTime, UINT compression, INT watermark) {
    if (remover == nullptr) {
        return E_POINTER;
    }
    *remover = nullptr;
    if (width == 0 || height == 0 || frameTime < 0) {
        return E_INVALIDARG;
    }
    ComPtr<CViewRemixRemover> made(new (std::nothrow) CViewRemixRemover());
    if (!made) {
        return E_OUTOFMEMORY;
    }
    RemixEntry request;
    request.width = width;
    request.height = height;
    request.frameTime = frameTime;
    request.compression = compression;
    request.watermark = watermark != 0 ? 1 : 0;
    request.id.Format(u"workspace-remix-id:%u-w:%u-h:%u-ft:%I64d-c:%u-wm:%u",
                      static_cast<UINT>(m_view->m_number), width, height, frameTime, compression,
                      static_cast<UINT>(request.watermark));

    m_remixRenderLock = m_owner->m_sharedRenderLock;
    CAutoLock renderLock(m_remixRenderLock.get());
    CAutoLock lock(&m_objectLock);
    auto entry = m_remixMap.find(request.id);
    if (entry == m_remixMap.end()) {
        ComPtr<IRenderEngine> engine = GetRenderEngine();
        if (!engine) {
            return E_UNEXPECTED;
        }
        CString text;
        HRESULT hr = BuildRenderObjectXml(text, request, request.header);
        if (SUCCEEDED(hr)) {
            hr = engine->CreateObject(text, nullptr, request.object.ReleaseAndGetAddressOf());
        }
        if (FAILED(hr)) {
            return hr;
        }
        entry = m_remixMap.emplace(request.id, std::move(request)).first;
    }
    ++entry->second.useCount;
    made->Hold(entry->first, m_remixRenderLock, m_remixCopies, entry->second.object.Get());
    if (id != nullptr) {
        *id = entry->first;
    }
    *remover = static_cast<IUnknown*>(made.Detach());
    return S_OK;
}

void CVideoDlg::RefreshRemixCopies(RemixRefresh how) {
    CAutoLock renderLock(GetRenderLock());
    CAutoLock lock(&m_objectLock);
    for (auto& [id, entry] : m_remixMap) {
        if (how == RemixRefresh::kWatermarkedChildren && entry.watermark == 0) {
            continue;
        }
        CString text;
        CString header;
        if (FAILED(BuildRenderObjectXml(text, entry, header))) {
            continue;
        }
        if (how != RemixRefresh::kRebuild || header == entry.header) {
            entry.object->SetTextProperty(u"objects", text);
        } else {
            entry.object->UpdateFromXml(text, nullptr);
            entry.header = header;
        }
    }
}

HRESULT CVideoDlg::BuildRenderObjectXml(CString& text, const RemixEntry& entry, CString& header) {
    CAutoLock lock(GetRenderLock());
    CString children;
    if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            children += item->GetRenderText();
        }
    }
    if (m_view->m_transition) {
        children += m_view->m_transition->m_objectText;
    }
    children += m_randomNoiseText;
    if (m_advertisementItem) {
        children += m_advertisementItem->GetRenderText();
    }
    CString picture;
    BuildWatermarkPictureXml(picture, static_cast<INT>(entry.width),
                             static_cast<INT>(entry.height));
    children += picture;
    const CSettings& settings = m_owner->m_settings;
    header.Format(
        u"\t<bitmapinfoheader biWidth=\"%u\" biHeight=\"%u\" biCompression=\"%u\" "
        u"biBitCount=\"%d\" ConvMethod=\"%u\" />\r\n\t<params composition=\"%d\" "
        u"msaasample=\"%d\" msaaquality=\"%d\" mlaa=\"%s\" mipmaps=\"%d\" />\r\n",
        entry.width, entry.height, entry.compression, 0, m_convMethod,
        m_view->m_composition ? 1 : 0, static_cast<int>(settings.m_msaa[0]),
        static_cast<int>(settings.m_msaa[1]), settings.m_mlaa.GetString(),
        m_view->m_mipmaps ? 1 : 0);
    text.Format(u"<object id=\"%s\" type=\"scene\">\r\n%s%s</object>", entry.id.GetString(),
                children.GetString(), header.GetString());
    return S_OK;
}
