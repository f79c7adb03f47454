// Saving what the sources of a view's scene must keep before the view's scene changes.
#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

// The source's frame statistic starts again; with `readFrames` it takes the count its engine
// object has drawn so far.
void ResetFrameCount(CVideoSource& source, INT readFrames) {
    source.StatsFramesRendered = 0;
    if (readFrames != 0 && source.renderObject) {
        LONGLONG frames = 0;
        if (SUCCEEDED(source.renderObject->GetInt64Property(u"stats\\frames", &frames))) {
            source.StatsFramesRendered = frames;
        }
    }
}

}  // namespace

HRESULT CHaldorDlg::SaveViewSourceStates(UINT viewNumber, INT readFrames) {
    if (viewNumber >= m_views.size() || !m_views[viewNumber] || !m_views[viewNumber]->m_videoDlg) {
        return S_FALSE;
    }
    CVideoPlaceConfig* scene = m_views[viewNumber]->m_videoDlg->m_shownScene.Get();
    if (scene == nullptr) {
        return E_FAIL;
    }
    for (const ComPtr<CVideoItem>& item : scene->items) {
        CVideoSource* source = item->source.Get();
        if (source == nullptr) {
            continue;
        }
        // Saving a group's state saves its items' sources too.
        source->SaveState();
        ResetFrameCount(*source, readFrames);
        if (source->type != SOURCE_KIND_GROUP || !source->nestedScene) {
            continue;
        }
        for (const ComPtr<CVideoItem>& child : source->nestedScene->items) {
            if (child->source) {
                ResetFrameCount(*child->source, readFrames);
            }
        }
    }
    return S_OK;
}

void CHaldorDlg::SaveAllViewSourceStates() {
    for (std::size_t view = 0; view < m_views.size(); ++view) {
        SaveViewSourceStates(static_cast<UINT>(view), 0);
    }
}
