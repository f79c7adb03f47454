// What the preview window draws over the composition: frames around the selected and hovered
// items, snap guides and the preview-only item copies. They go into the workspace, or, when the
// window's size differs from the output's and something needs the window's resolution, into the
// scaled workspace "workspace-scaled-%u", which draws the workspace at the window's size.
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "items/render_description.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

namespace {

constexpr UINT kSelectedColor = 4294934656u;
constexpr UINT kWhite = 4294967295u;
constexpr UINT kGuideHighlightColor = 4294920959u;

// Items of the audio-only kind have nothing to frame.
bool IsFramed(CVideoItem& item) {
    return item.GetVisible() != 0 && (!item.source || item.source->audioOnly == 0);
}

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

}  // namespace

HRESULT CVideoDlg::BuildHighlightRects(CString& text, INT width, INT height) {
    text.Empty();
    CVideoPlaceConfig* shown = m_shownScene.Get();
    // The item's rectangle where the view shows it: through the group item when it lives in a
    // scene that a group of the shown scene holds.
    auto frame = [&](CVideoItem& item, UINT color) {
        RectF rect = item.GetEffectiveRectEx();
        if (shown != nullptr && item.scene != nullptr && item.scene != shown) {
            if (const CVideoItem* group = shown->FindSceneSourceItemFor(*item.scene)) {
                const_cast<CVideoItem*>(group)->MapRectFromNestedScene(rect);
            }
        }
        text +=
            haldor::items::FormatRectObject(width, height, rect, false, item.pixalign != 0, color);
    };
    bool highlightedSelected = false;
    for (const ComPtr<CVideoItem>& item : m_selection) {
        if (!item || item == m_tutorialItem) {
            continue;
        }
        highlightedSelected |= item == m_highlightedItem;
        if (IsFramed(*item)) {
            frame(*item, kSelectedColor);
        }
    }
    if (m_highlightedItem && m_highlightedItem != m_tutorialItem && !highlightedSelected &&
        IsFramed(*m_highlightedItem)) {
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
    const bool showX = (m_guideX.flags & 1) != 0;
    const bool showY = (m_guideY.flags & 1) != 0;
    if (showX) {
        AppendGuideRect(text, m_guideX.target, px, py);
    }
    if (showY) {
        AppendGuideRect(text, m_guideY.target, px, py);
    }
    // A line on the target's far edge is already where that edge is drawn.
    if (showX) {
        text.AppendFormat(u"<object type=\"line\" pos=\"9\" color=\"%u\" invisible=\"1\">\r\n",
                          GuideLineColor(m_guideX));
        const float x = m_guideX.line == m_guideX.target.right ? m_guideX.line : m_guideX.line + px;
        AppendPos(text, x, 0, 0, 1);
        text += u"</object>\r\n";
    }
    if (showY) {
        text.AppendFormat(u"<object type=\"line\" pos=\"9\" color=\"%u\" invisible=\"1\">\r\n",
                          GuideLineColor(m_guideY));
        const float y =
            m_guideY.line == m_guideY.target.bottom ? m_guideY.line : m_guideY.line + py;
        AppendPos(text, 0, y, 1, 0);
        text += u"</object>\r\n";
    }
    if (m_advertisementItem) {
        // The outputs get the advertisement through the watermark layer; the window shows this
        // copy of it, which stays out of the workspace's picture.
        CJXXMLParser2 xml;
        CString copy = m_advertisementItem->placementText;
        if (SUCCEEDED(xml.LoadXml(copy)) && SUCCEEDED(xml.SetValue(u"invisible", u"1")) &&
            SUCCEEDED(xml.SetValue(u"sizealign", u"0"))) {
            xml.GetXml(copy);
        }
        text += copy;
    }
    if (m_tutorialItem && (!m_view->m_transition || m_view->m_transition->m_objectText.IsEmpty())) {
        text += m_tutorialItem->placementText;
    }
    if (m_htmlOverlayItem) {
        CAutoLock lock(m_htmlOverlayItem->GetRenderLock());
        text += m_htmlOverlayItem->placementText;
    }
    return S_OK;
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
