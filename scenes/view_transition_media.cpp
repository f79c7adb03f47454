// The media of stinger and luma transitions: a clip held by the view's transition, played
// through its playback group from the transition's start.
#include "app/main_dialog.h"
#include "engines/render/reference_clock.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"
#include "scenes/video_thread.h"
#include "scenes/view_transition.h"
#include "sources/graph_flags.h"
#include "sources/video_sync.h"

namespace view_transition_media {

// Past the media's end point, the wall time after which a transition whose media never gets
// there ends all the same.
constexpr LONGLONG kMediaEndGrace = 5000000;

HRESULT CreateMediaItem(CHaldorDlg& owner, const CString& file, IReferenceClock& clock,
                        ComPtr<CVideoItem>& item) {
    HRESULT hr = CreateVideoItem(item);
    if (FAILED(hr)) {
        return hr;
    }
    // Bound to the dialog, not to a scene: the clip outlives the scenes it plays over, and an
    // item does not keep its scene alive.
    item->owner = &owner;
    item->PropagateOwnerToSource();
    item->SetHiddenHold(0);
    item->lockmove = 1;
    item->GetPosRect() = RectF{0, 0, 1, 1};
    item->pixalign = 0;
    item->keep_ar = 0;
    item->source->sourceFlags |= kGraphFlagTransitionMedia;
    hr = item->SetSourceAndReload(file.GetString(), SOURCE_KIND_MEDIA_FILE);
    if (SUCCEEDED(hr) && !item->source->renderObject) {
        hr = E_FAIL;
    }
    if (FAILED(hr)) {
        item.Reset();
        return hr;
    }
    IRenderObject& object = *item->source->renderObject;
    object.SetText(u"state\\state", u"paused");
    object.SetText(u"state\\state", u"stopped");
    object.AttachObject(u"Graph:Clock", 0, &clock);
    return S_OK;
}

}  // namespace view_transition_media

HRESULT CViewTransition::LoadMedia(const CString& text, TransitionMedia& media) const {
    using namespace view_transition_media;
    media = TransitionMedia{m_mediaItem, m_cutPoint, m_endPoint};
    if (m_view->ShownScene() == nullptr) {
        return S_FALSE;
    }
    const int star = text.Find(u'*');
    const CString file = star < 0 ? text : text.Left(star);
    if (media.item && (!media.item->source || media.item->source->item.CompareNoCase(file) != 0)) {
        media.item.Reset();
    }
    const ComPtr<IReferenceClock> clock =
        m_owner->m_videoThread ? m_owner->m_videoThread->m_clock : ComPtr<IReferenceClock>();
    if (!clock) {
        return E_UNEXPECTED;
    }
    if (!media.item) {
        if (const HRESULT hr = CreateMediaItem(*m_owner, file, *clock, media.item); FAILED(hr)) {
            return hr;
        }
    }
    CVideoSource& source = *media.item->source;
    media.endPoint = source.HasPlaybackSync() ? source.syncGroup->GetDuration() : 0;
    media.cutPoint = star < 0 ? -1 : ParseInt64(text.Mid(star + 1).GetString(), 10);
    if (media.cutPoint < 0 || media.cutPoint > media.endPoint) {
        media.cutPoint = media.endPoint / 2;
    }
    return S_OK;
}

bool CViewTransition::AdvanceMedia(LONGLONG time, bool& objectsChanged) {
    using namespace view_transition_media;
    if (time >= m_startTime && m_started == 0) {
        SetupEffectObject(time);
        m_started = 1;
        objectsChanged = true;
    }
    CVideoSource& media = *m_mediaItem->source;
    const LONGLONG position = media.HasPlaybackSync() ? media.syncGroup->GetGraphTime() : 0;
    if (m_transitionObject && position >= m_cutPoint) {
        // From the cut on the clip covers the new scene alone.
        m_pictureObject.Reset();
        m_transitionObject.Reset();
        objectsChanged = true;
    }
    return position >= m_endPoint || time - m_startTime > m_endPoint + kMediaEndGrace;
}
