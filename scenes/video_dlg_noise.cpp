// Two optional layers of a preview window: random noise over the view's picture, and the
// tutorial page shown over the program view while its scenes are empty.
#include <algorithm>

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "htmlui/control_html_dlg.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

HRESULT CVideoDlg::StartRandomNoise() {
    if (m_randomNoiseBackbuffer) {
        return 1;
    }
    {
        CAutoLock lock(GetRenderLock());
        if (ComPtr<IRenderEngine> engine = GetRenderEngine(); engine) {
            CString text;
            const UINT number = static_cast<UINT>(m_view->m_number);
            text.Format(
                u"<object id=\"obj-randomnoise-%u\" type=\"backbuffer\">\r\n\t"
                u"<bitmapinfoheader />\r\n\t<data value=\"workspace-%u\" />\r\n</object>",
                number, number);
            // Noise that cannot be made stays off; nobody is told.
            engine->CreateObject(text, nullptr, m_randomNoiseBackbuffer.ReleaseAndGetAddressOf());
        }
        if (m_randomNoiseBackbuffer) {
            UpdateRandomNoiseOverlay();
        } else {
            m_randomNoiseText.Empty();
        }
    }
    UpdateObjects();
    return 0;
}

HRESULT CVideoDlg::StopRandomNoise() {
    {
        CAutoLock lock(GetRenderLock());
        m_randomNoiseBackbuffer.Reset();
        m_randomNoiseText.Empty();
    }
    UpdateObjects();
    return 0;
}

HRESULT CVideoDlg::UpdateRandomNoiseOverlay() {
    CAutoLock lock(GetRenderLock());
    CString overlay;
    overlay.Format(
        u"<object id=\"obj-randomnoise-%u\" pos=\"9\" color=\"4294967295\" "
        u"minfilter=\"1\" magfilter=\"1\">\r\n\t<pos x=\"0\" y=\"0\" cx=\"1\" "
        u"cy=\"1\" />\r\n</object>",
        static_cast<UINT>(m_view->m_number));
    CJXXMLParser2 xml;
    HRESULT hr = xml.LoadXml(overlay);
    if (SUCCEEDED(hr) && m_randomNoiseBackbuffer) {
        const CString registers = m_owner->m_noiseValues.FormatRegisters();
        hr = xml.EnsureElement(u"pixshader");
        if (SUCCEEDED(hr)) {
            hr = xml.SetValue(u"pixshader\\text", u"{shader_randomnoise}");
        }
        if (SUCCEEDED(hr)) {
            hr = xml.SetValue(u"pixshader\\regs", registers);
        }
    }
    CString text;
    if (SUCCEEDED(hr)) {
        hr = xml.GetXml(text);
    }
    if (FAILED(hr)) {
        return hr;
    }
    m_randomNoiseText = text;
    return 0;
}

HRESULT CVideoDlg::ShowTutorialOverlay() {
    if (m_tutorialItem) {
        return 1;
    }
    ComPtr<CVideoItem> item;
    HRESULT hr = CreateVideoItem(item);
    if (FAILED(hr)) {
        return hr;
    }
    item->SetSceneConfig(m_privateScene.Get());
    item->SetHiddenHold(0);
    item->lockmove = 1;
    item->GetPosRect() = RectF{0, 0, 1, 1};
    item->zorder = -1;
    // Drawn into the preview window only, never into what outputs take.
    item->source->invisible = 1;
    // The pages' resource folder; without one the program's own folder.
    const CString& resources = m_owner->m_resourcePaths[u"respath"];
    const CString page =
        m_owner
            ->ResolveHtmlPageUrl(u"tutorial", u"tutorial.swf", kLoopbackPageAddress,
                                 resources.IsEmpty() ? nullptr : resources.GetString())
            .address;
    CString text = page;
    if (!page.IsEmpty() && page[0] != u'<' && !m_tutorialConfig.IsEmpty()) {
        text += u"*";
        text += m_tutorialConfig;
    }
    hr = item->SetSourceAndReload(text, SOURCE_KIND_ACTIVEX);
    if (SUCCEEDED(hr)) {
        SwapTutorialItem(item);
    }
    return hr;
}

HRESULT CVideoDlg::UpdateEmptySceneHint() {
    const BOOL mode = m_owner->m_settings.m_emptySceneHint;
    bool show = false;
    if (m_view->m_number == 0 && mode != 0) {
        const auto& scenes = m_owner->presentation.placements;
        show = mode == 2 ||
               std::all_of(scenes.begin(), scenes.end(), [](const ComPtr<CVideoPlaceConfig>& s) {
                   return !s || s->items.empty();
               });
    }
    if (show) {
        return ShowTutorialOverlay();
    }
    ComPtr<CVideoItem> none;
    SwapTutorialItem(none);
    return 0;
}

void CVideoDlg::SwapTutorialItem(ComPtr<CVideoItem>& item) {
    // The render thread draws the overlay as it builds the preview's objects; the item let go
    // of is released by the caller, after the lock.
    CAutoLock lock(GetRenderLock());
    m_tutorialItem.Swap(item);
}
