// Remix copies: the view's composition at a size and picture format a consumer asks for, without
// the preview-only objects. The window refreshes them with its workspace.
#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

HRESULT CVideoDlg::BuildRenderObjectXml(CString& text, const RemixEntry& entry, CString& header) {
    CAutoLock lock(GetRenderLock());
    CString children;
    if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            children += item->placementText;
        }
    }
    if (m_view->m_transition) {
        children += m_view->m_transition->m_objectText;
    }
    children += m_randomNoiseText;
    if (m_advertisementItem) {
        children += m_advertisementItem->placementText;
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
