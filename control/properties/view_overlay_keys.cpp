#include "control/properties/view_overlay_keys.h"

#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "control/properties/program_preview.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

// The page as an item of the preview's own scene over the whole picture, drawn into the preview
// window only; none when it cannot be shown.
ComPtr<CVideoItem> MakeOverlayItem(CVideoDlg& preview, const CString& page) {
    ComPtr<CVideoItem> item;
    if (!preview.m_privateScene || FAILED(CreateVideoItem(item))) {
        return nullptr;
    }
    item->SetSceneConfig(preview.m_privateScene.Get());
    item->SetHiddenHold(0);
    item->lockmove = 1;
    item->GetPosRect() = RectF{0, 0, 1, 1};
    item->source->invisible = 1;
    if (FAILED(item->SetSourceAndReload(page.GetString(), SOURCE_KIND_WEB_PAGE))) {
        return nullptr;
    }
    return item;
}

HRESULT HtmlOverlayKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_settings.m_htmlOverlay;
        return S_OK;
    }
    dialog.m_settings.m_htmlOverlay = call.value;
    CVideoDlg* preview = ProgramPreviewWindow(dialog);
    if (preview == nullptr) {
        return S_OK;
    }
    ComPtr<CVideoItem> previous;
    {
        // The window's workspace text reads the item under the render lock.
        CAutoLock lock(&dialog.m_renderLock);
        previous = std::move(preview->m_htmlOverlayItem);
    }
    previous.Reset();
    if (!call.value.IsEmpty()) {
        ComPtr<CVideoItem> item = MakeOverlayItem(*preview, call.value);
        CAutoLock lock(&dialog.m_renderLock);
        preview->m_htmlOverlayItem = std::move(item);
    }
    preview->UpdateViewport();
    return S_OK;
}

// The tutorial page's text names its page, then '*' and the configuration; markup stands alone.
void ApplyTutorialConfiguration(CVideoSource& source, const CString& configuration) {
    source.SetPluginConfiguration(u"Configuration", configuration);
    CString& text = source.item;
    if (!text.IsEmpty() && text[0] == u'<') {
        return;
    }
    if (const int star = text.Find(u'*'); star >= 1) {
        text.Truncate(star);
    }
    if (!configuration.IsEmpty()) {
        text += u"*";
        text += configuration;
    }
}

HRESULT TutorialConfigurationKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        const CVideoDlg* preview = ProgramPreviewWindow(dialog);
        call.value = preview != nullptr ? preview->m_tutorialConfig : CString();
        return S_OK;
    }
    for (INT index = 0; static_cast<std::size_t>(index) < dialog.m_views.size(); ++index) {
        CHaldorView* view = dialog.ActiveView(index);
        if (view == nullptr || !view->m_videoDlg) {
            continue;
        }
        CVideoDlg& preview = *view->m_videoDlg;
        preview.m_tutorialConfig = call.value;
        if (preview.m_tutorialItem && preview.m_tutorialItem->source) {
            ApplyTutorialConfiguration(*preview.m_tutorialItem->source, call.value);
        }
    }
    return S_OK;
}

constexpr KeyRow kViewOverlayRows[] = {
    {u"htmloverlay", KeyMatch::kWhole, kTrustFull, kTrustFull, HtmlOverlayKey,
     u"a page shown over view 0's preview"},
    {u"tutorialconfig", KeyMatch::kWhole, kTrustFull, kTrustFull, TutorialConfigurationKey,
     u"the configuration the views' tutorial pages are given"},
};

}  // namespace

std::span<const KeyRow> ViewOverlayKeyRows() {
    return kViewOverlayRows;
}

bool IsViewOverlayKey(std::u16string_view key) {
    return AnyRowTakesKey(kViewOverlayRows, key);
}

HRESULT DispatchViewOverlayKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kViewOverlayRows, dialog, call);
}
