// A view's scene transition: an overlay object "obj-transition-%u" drawn over the view's new
// scene, showing the old scene through the effect shader of the transition list while the
// progress register runs from 0 to 1, under a stinger clip that covers the change until its cut
// point, or through the luminance of a luma clip. The UI thread prepares, begins and finishes it
// under the render lock; the render thread advances it every frame and posts the end (message
// 1051).
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "scenes/scene_use_ref.h"

class CHaldorDlg;
class CHaldorView;
class CVideoItem;
class CVideoPlaceConfig;
struct IRenderObject;

// Transition kinds.
constexpr INT kTransitionNone = 0;
constexpr INT kTransitionShader = 1;
constexpr INT kTransitionStinger = 2;
constexpr INT kTransitionLuma = 3;

class CViewTransition {
public:
    CViewTransition(CHaldorView* view, CHaldorDlg* owner);
    ~CViewTransition();
    CViewTransition(const CViewTransition&) = delete;
    CViewTransition& operator=(const CViewTransition&) = delete;

    // Stores and parses a transition id; the same id again answers the cached result. E_FAIL for
    // none, E_INVALIDARG for an id that is no effect of the transition list and no media form.
    // "stinger:" or "luma:" and a file, optionally followed by "*" and the cut point (100 ns),
    // load the file's media item: the load's failure leaves kind 0, so switches cut.
    HRESULT SetTransition(const WCHAR* id);
    // S_OK when the id names an effect whose shader object exists; it becomes the effect shader.
    HRESULT SelectEffectShader();
    // Builds the transition object over `oldScene` (or `picture`, or the view's back buffer).
    HRESULT Prepare(CVideoPlaceConfig* oldScene, const BYTE* picture);
    // Starts the prepared transition `delay` (100 ns) from now; without an object it finishes.
    HRESULT Begin(const WCHAR* callerToken, LONGLONG delay);
    // The overlay object text for the moment `time` of the engine clock.
    HRESULT SetupEffectObject(LONGLONG time);
    // Ends the transition now; answers a stored caller token with "OnTransitionDone".
    HRESULT Finish();
    HRESULT CompleteSceneLoad();

    // The media item of "file[*cut]" (the one held, for the same file; else a new one), the
    // media's length as its end point, and the cut point given, or half the length when none is
    // given or it lies outside the media. S_FALSE, loading nothing, while the view shows no
    // scene; E_UNEXPECTED without the engine clock; else the item's failure. Changes nothing
    // the render thread reads: `media` starts as what the transition holds.
    struct TransitionMedia {
        ComPtr<CVideoItem> item;
        LONGLONG cutPoint = 0;
        LONGLONG endPoint = 0;
    };
    HRESULT LoadMedia(const CString& text, TransitionMedia& media) const;

    // ---- render-thread ----

    // The frame at engine time `time` of a stinger or luma transition: the overlay starts, the
    // old picture goes at the cut point, and the transition ends with its media or half a
    // second after the media should have ended. True when it ended.
    bool AdvanceMedia(LONGLONG time, bool& objectsChanged);

    // The eight registers as the effect shader takes them: "0,c0.x,c0.y,c0.z,c0.w|1,c1.x,...".
    CString FormatRegisters() const;
    // Answers a caller token with "OnTransitionDone" ("view:<number>,tr:<token>").
    void PostTransitionDone(const CString& token) const;

    CHaldorView* m_view;
    CHaldorDlg* m_owner;
    ComPtr<CVideoItem> m_mediaItem;  // stinger or luma media; none for shader transitions
    LONGLONG m_cutPoint = 0;
    LONGLONG m_endPoint = 0;
    INT m_kind = kTransitionShader;
    ComPtr<IRenderObject> m_effectShader;
    ComPtr<IRenderObject> m_pictureObject;
    ComPtr<IRenderObject> m_transitionObject;
    SceneUseRef m_oldScene{1};
    // c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w: random values, fu, progress; output width
    // and height, fv, z-order.
    float m_registers[8] = {};
    LONGLONG m_startTime = 0;  // engine clock; 0 while not running
    LONGLONG m_duration = 0;   // 100 ns
    INT m_started = 0;         // the effect object was set up at or after the start
    CString m_objectText;      // the overlay object the view's workspace embeds
    INT m_sceneLoadPending = 0;
    CString m_callerToken;
    INT m_endPosted = 0;  // message 1051 went out for this run
    CString m_id;
    HRESULT m_idResult = E_FAIL;
    INT m_timeMs = 0;  // transition time, milliseconds
};
