// The picture of an output: a render-engine scene object that draws a view's workspace, one
// scene item, the source of one item, a scene, or random noise into a frame of the output's own
// size, padded and fitted as its settings say. Outputs whose settings are nearly equal share one
// (CHaldorDlg::UpdateOutputComposition); each output record that holds it counts itself in the
// share count through a CompositionRef.
//
// A composition that shows an item or a source follows it through that item's frame callbacks
// or that source's duplication callbacks, which it registers at its first build. Its engine
// objects and registration are guarded by the owning dialog's render lock, which every build
// takes. What the item or source last reported is guarded by the composition's own report lock:
// a source tells its outputs outside the render lock, and an item under its own, so the render
// lock cannot guard it. The report lock is taken inside the render lock, never around it.
#pragma once

#include <atomic>

#include "engines/render/render_engine.h"
#include "items/video_item.h"
#include "outputs/streaming_output_set.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"
#include "scenes/scene_use_ref.h"
#include "sources/source_duplication_callback.h"

class CHaldorDlg;

// After the render lock (app/main_dialog.h) in the lock order: nothing is taken while it is held.
inline constexpr LockRank kCompositionReportLockRank{30, "composition report lock"};

class CZorvicStreamingOutput : public ComObject<IVideoItemFrameCallback, IVideoSourceDuplicationCB>,
                               public CZorvicStreamingOutputSet {
public:
    // Takes the id "workspace-resize-<new GUID>-<process-wide counter>". Without a GUID the
    // id's GUID part stays empty and the generator's failure goes to `*result`.
    explicit CZorvicStreamingOutput(HRESULT* result);

    const CString& Id() const { return m_id; }

    // The item or source this composition registered with reports a change: the reported text
    // and the source's native size are kept (under the report lock) and, while the composition
    // has a scene object and the reporter a dialog, the object's children are rebuilt.
    // RPC_E_DISCONNECTED once no output record holds the composition (the reporter then drops
    // the callback), else S_OK. Called from any thread, with or without the render lock.
    HRESULT OnItemFrame(const CString& placementText, CVideoItem* item) override;
    HRESULT OnSourceDuplicated(const CString& objectId, CVideoSource* source) override;

    // The scene object's description for the current settings; registers with the item, source
    // or scene shown on the first call. Takes the dialog's render lock: the item and source it
    // follows are read, and its engine objects made, under it. E_INVALIDARG when the item shown
    // or its source is missing or the scene reference names none, E_FAIL when the item's
    // description names no object, else the failure of the step that failed.
    HRESULT BuildCompositionObject(CHaldorDlg& dialog, CString& description);
    // Rebuilds the description and makes it the scene object's children, under the render lock.
    // S_FALSE without a scene object; a failed build leaves the object as it was and is returned.
    HRESULT RebuildSceneObject(CHaldorDlg& dialog);

    // The last output record let go (CompositionRef): the engine objects and the scene go, under
    // the owner's render lock. The item or source it registered with drops it at its next
    // report, which the composition answers RPC_E_DISCONNECTED.
    void OnLastHolderGone();

    // Output records holding this composition (CompositionRef).
    std::atomic<INT> m_shareCount{0};
    // The dialog whose render engine made the objects; set by UpdateOutputComposition. Not
    // counted: the dialog stops every output before it goes.
    CHaldorDlg* m_owner = nullptr;
    // The noise picture and the composition itself in the render engine; none until built.
    ComPtr<IRenderObject> m_noiseBitmap;
    ComPtr<IRenderObject> m_sceneObject;
    // The scene shown, for a scene composition.
    SceneUseRef m_sceneUse;
    // 1 once attached to the item, source or scene shown.
    INT m_registered = 0;
    // Guards the three reported fields below.
    CCritSec m_reportLock{kCompositionReportLockRank};
    // What the item (its render-object description) or source (its object id) last reported.
    CString m_itemDescription;
    CString m_sourceIdText;
    // Native size of the item's source or of the source; 0 when unknown.
    SIZE m_nativeSize{0, 0};

private:
    // The noise bitmap, or the registration with the item, source or scene shown.
    HRESULT Attach(CHaldorDlg& dialog);
    HRESULT AttachToItem(CHaldorDlg& dialog);
    HRESULT AttachToScene(CHaldorDlg& dialog);
    // The engine object the picture draws, the item's pixel-shader element and the source's size
    // in pixels.
    HRESULT DescribePicture(CHaldorDlg& dialog, CString& pictureId, CString& pixelShaderXml,
                            SIZE& sourceSize);

    CString m_id;
};

// Puts a new composition with one reference into `*slot`, in place of what the slot held (the
// protocol of app/member_factory.h): E_OUTOFMEMORY with the slot empty, or the failure of the
// GUID for its id with the composition stored.
HRESULT CreateStreamingOutput(CZorvicStreamingOutput** slot);

// A counted hold of a composition that also counts in its share count: every copy adds one and
// every release subtracts one, so output records copied by value keep the count right. When the
// last holder lets go, the composition drops its engine objects and its scene; the item or
// source it registered with drops it at its next report.
class CompositionRef {
public:
    CompositionRef() = default;
    explicit CompositionRef(CZorvicStreamingOutput* composition) { Reset(composition); }
    CompositionRef(const CompositionRef& other) { Reset(other.Get()); }
    CompositionRef& operator=(const CompositionRef& other) {
        Reset(other.Get());
        return *this;
    }
    ~CompositionRef() { Reset(); }

    // Holds `composition` in place of what was held (none: holds nothing).
    void Reset(CZorvicStreamingOutput* composition = nullptr);
    CZorvicStreamingOutput* Get() const { return m_composition.Get(); }
    CZorvicStreamingOutput* operator->() const { return m_composition.Get(); }
    explicit operator bool() const { return static_cast<bool>(m_composition); }

private:
    ComPtr<CZorvicStreamingOutput> m_composition;
};
