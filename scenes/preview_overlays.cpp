// What the preview window draws over the composition: frames around the selected and hovered
// items, snap guides and the preview-only item copies. They go into the workspace, or, when the
// window's size differs from the output's and something needs the window's resolution, into the
// scaled workspace "workspace-scaled-%u", which draws the workspace at the window's size.
#include <algorithm>

#include "app/main_dialog.h"
#include "common/xml/xml_dom.h"
#include "items/render_description.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

namespace {

constexpr UINT kSelectedColor = 4294934656u;
constexpr UINT kWhite = 4294967295u;
constexpr UINT kGuideHighlightColor = 4294920959u;

void AppendPos(CString& text, float x, float y, float cx, float cy) {
    text.AppendFormat(u"\t<pos x=\"%.9e\" y=\"%.9e\" cx=\"%.9e\" cy=\"%.9e\" />\r\n",
                      static_cast<double>(x), static_cast<double>(y), static_cast<double>(cx),
                      static_cast<double>(cy));
}

void AppendGuideRect(CString& text, const RectF& target, float px, float py) {
    text += u"<object type=\"rect\" pos=\"9\" color=\"4294967295\" invisible=\"1\">\r\n";
    AppendPos(text, target.left + px, target.top + py,
              std::max(0.0f, target.right - target.left - px),
              std::max(0.0f, target.bottom - target.top - py));
    text += u"</object>\r\n";
}

UINT GuideLineColor(const SnapGuide& guide) {
    return (guide.flags & 2) != 0 || guide.line == 0.5f ? kGuideHighlightColor : kWhite;
}

// The advertisement as the window alone shows it: every object of its render text hidden from
// the pictures outputs take, since the outputs get the advertisement through the watermark
// layer. The text unchanged when it does not parse.
CString PreviewOnlyCopy(const CString& renderText) {
    const haldor::xml::DocumentPtr document = haldor::xml::Document::Create();
    const CString wrapped = u"<copy>" + renderText + u"</copy>";
    if (FAILED(document->LoadXml(wrapped.str()))) {
        return renderText;
    }
    CString copy;
    for (haldor::xml::Node object = document->DocumentElement().ChildElement(u"object"); object;
         object = object.NextSiblingElement(u"object")) {
        object.SetAttribute(u"invisible", u"1");
        object.SetAttribute(u"sizealign", u"0");
        copy += object.Xml();
    }
    return copy;
}

// The opacity byte of the mix preview: alpha 0 to 1 scaled to 255, anything beyond clamped.
UINT MixPreviewOpacity(float alpha) {
    if (!(alpha > 0)) {
        return 0;
    }
    return alpha >= 1 ? 255u : static_cast<UINT>(alpha * 255);
}

}  // namespace

HRESULT CVideoDlg::BuildHighlightRects(CString& text, INT width, INT height) {
    text.Empty();
    // Editing frames are drawn into the window only, never into what outputs take.
    const bool hidden = m_owner->m_outlinesHidden != 0;
    auto frame = [&](CVideoItem& item, UINT color) {
        text += haldor::items::FormatRectObject(width, height, GetItemEffectiveRect(&item), hidden,
                                                item.pixalign != 0, color);
    };
    bool highlightedSelected = false;
    for (const ComPtr<CVideoItem>& item : m_selection) {
        if (!item || item == m_tutorialItem) {
            continue;
        }
        highlightedSelected |= item == m_highlightedItem;
        if (IsPictureShown(*item)) {
            frame(*item, kSelectedColor);
        }
    }
    if (m_highlightedItem && m_highlightedItem != m_tutorialItem && !highlightedSelected &&
        IsPictureShown(*m_highlightedItem)) {
        frame(*m_highlightedItem, kWhite);
    }
    return S_OK;
}

HRESULT CVideoDlg::BuildGuideObjects(CString& text) {
    text.Empty();
    const DWORD width = m_owner->OutputWidth();
    const DWORD height = m_owner->OutputHeight();
    const float px = width != 0 && height != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    const float py = width != 0 && height != 0 ? 1.0f / static_cast<float>(height) : 0.0f;
    const bool showX = (m_shownGuideX.flags & 1) != 0;
    const bool showY = (m_shownGuideY.flags & 1) != 0;
    if (showX) {
        AppendGuideRect(text, m_shownGuideX.target, px, py);
    }
    if (showY) {
        AppendGuideRect(text, m_shownGuideY.target, px, py);
    }
    // A line on the target's far edge is already where that edge is drawn.
    if (showX) {
        text.AppendFormat(u"<object type=\"line\" pos=\"9\" color=\"%u\" invisible=\"1\">\r\n",
                          GuideLineColor(m_shownGuideX));
        const float x = m_shownGuideX.line == m_shownGuideX.target.right ? m_shownGuideX.line
                                                                         : m_shownGuideX.line + px;
        AppendPos(text, x, 0, 0, 1);
        text += u"</object>\r\n";
    }
    if (showY) {
        text.AppendFormat(u"<object type=\"line\" pos=\"9\" color=\"%u\" invisible=\"1\">\r\n",
                          GuideLineColor(m_shownGuideY));
        const float y = m_shownGuideY.line == m_shownGuideY.target.bottom ? m_shownGuideY.line
                                                                          : m_shownGuideY.line + py;
        AppendPos(text, 0, y, 1, 0);
        text += u"</object>\r\n";
    }
    if (m_advertisementItem) {
        text += PreviewOnlyCopy(m_advertisementItem->GetRenderText());
    }
    if (m_tutorialItem && (!m_view->m_transition || m_view->m_transition->m_objectText.IsEmpty())) {
        text += m_tutorialItem->GetRenderText();
    }
    if (m_htmlOverlayItem) {
        text += m_htmlOverlayItem->GetRenderText();
    }
    AppendMixPreview(text);
    return S_OK;
}

void CVideoDlg::AppendMixPreview(CString& text) const {
    const CSettings& settings = m_owner->m_settings;
    const auto shownView = static_cast<INT>(settings.m_mixPreviewEnable);
    if (m_view->m_number != 0 || shownView <= 0) {
        return;
    }
    const float scale = std::clamp(settings.m_mixPreviewScale, 0.0f, 1.0f);
    const UINT opacity = MixPreviewOpacity(settings.m_mixPreviewAlpha) << 24;
    const float corner = 1 - scale;
    text.AppendFormat(u"<object pos=\"9\" color=\"%u\" id=\"workspace-%u\" invisible=\"1\">\r\n",
                      opacity | 0xFFFFFFu, static_cast<UINT>(shownView));
    AppendPos(text, corner, corner, scale, scale);
    text += u"\t<pixshader text=\"{ccshader_nokeynocc}\" />\r\n</object>\r\n";
    text.AppendFormat(u"<object type=\"rect\" pos=\"9\" color=\"%u\" invisible=\"1\">\r\n",
                      opacity | (settings.m_mixPreviewBorder & 0xFFFFFFu));
    AppendPos(text, corner, corner, scale, scale);
    text += u"</object>\r\n";
}

HRESULT CVideoDlg::BuildScaledWorkspaceXml(CString& text) {
    const INT width = m_view->m_viewportWidth;
    const INT height = m_view->m_viewportHeight;
    CString children;
    BuildHighlightRects(children, width, height);
    CString guides;
    BuildGuideObjects(guides);
    children += guides;
    const UINT number = static_cast<UINT>(m_view->m_number);
    text.Format(
        u"<object id=\"workspace-scaled-%u\" type=\"scene\">\r\n\t<bitmapinfoheader "
        u"biWidth=\"%d\" biHeight=\"%d\" biCompression=\"%d\" biBitCount=\"%d\" />\r\n"
        u"%s\t<object id=\"workspace-%u\" pos=\"9\" color=\"4294967295\">\r\n\t\t<pos "
        u"x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n\t</object>\r\n%s</object>",
        number, width, height, 0, 32, FormatRenderLine().GetString(), number, children.GetString());
    return S_OK;
}

INT CVideoDlg::UpdateViewport() {
    ComPtr<IRenderEngine> engine = GetRenderEngine();
    if (!engine) {
        return 1;
    }
    CAutoLock lock(GetRenderLock());
    const bool sizeDiffers =
        static_cast<DWORD>(m_view->m_viewportWidth) != m_owner->OutputWidth() ||
        static_cast<DWORD>(m_view->m_viewportHeight) != m_owner->OutputHeight();
    const bool wanted = sizeDiffers &&
                        (m_tutorialItem || m_htmlOverlayItem || m_view->m_enhancedScaling) &&
                        m_view->m_enabled && m_view->m_displayed;
    bool hadScaled = static_cast<bool>(m_scaledWorkspace);
    if (wanted && m_scaledWorkspace) {
        CString text;
        BuildScaledWorkspaceXml(text);
        if (FAILED(m_scaledWorkspace->UpdateFromXml(text, nullptr))) {
            m_scaledWorkspace.Reset();
        }
    } else if (wanted) {
        if (m_workspace) {
            // The workspace drops its render line and overlays before the scaled object that
            // draws it into the window exists.
            m_scaledWorkspace = m_workspace;
            RebuildWorkspace();
            m_scaledWorkspace.Reset();
            hadScaled = true;
        }
        CString text;
        BuildScaledWorkspaceXml(text);
        if (FAILED(
                engine->CreateObject(text, nullptr, m_scaledWorkspace.ReleaseAndGetAddressOf()))) {
            m_scaledWorkspace.Reset();
        }
    } else {
        m_scaledWorkspace.Reset();
    }
    if (static_cast<bool>(m_scaledWorkspace) != hadScaled) {
        RebuildWorkspace();
    }
    return 0;
}
