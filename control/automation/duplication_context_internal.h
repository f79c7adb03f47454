// The internal part of a duplication context (duplication_context.h): what the copy of a picture
// is made of, and the callbacks through which the duplicated item or source tells it that the
// picture it draws from changed. Each change is written into the copy's scene object (the
// target) as its one full-frame child.
//
// Items and sources keep the part after the client let go of its context: the part is then
// disconnected and answers RPC_E_DISCONNECTED, so that they drop it at their next change.
#pragma once

#include "control/automation/duplication_context.h"
#include "engines/render/render_engine.h"
#include "items/video_item.h"
#include "platform/com/com_object.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"
#include "scenes/scene_use_ref.h"
#include "sources/source_duplication_callback.h"

class CDuplicationCtxInternal
    : public ComObject<IVideoItemFrameCallback, IVideoSourceDuplicationCB> {
public:
    // The item's new placement text, rewritten into the target's child. RPC_E_DISCONNECTED
    // without a target, E_FAIL for a text without an object (the child stays as it was), else
    // what NormalizeDuplicateConfig or SetTargetObjects answer.
    HRESULT OnItemFrame(const CString& placementText, CVideoItem* item) override;
    // The source's new object id, written into the target's child. RPC_E_DISCONNECTED without a
    // target, else what SetTargetObjects answers.
    HRESULT OnSourceDuplicated(const CString& objectId, CVideoSource* source) override;

    // The full-frame child that draws the engine object `id`, with this part's mipmap flag and
    // inner text. Returns 0.
    INT FormatDuplicateObject(CString& text, const CString& id) const;
    // An item's placement text rewritten into a full-frame child: its first object, moved to
    // 0, 0, 1, 1 without size alignment and with this part's mipmap flag. The parser's failure
    // for text that is not XML, E_FAIL when it holds no object.
    HRESULT NormalizeDuplicateConfig(CString& text, const CString& configuration) const;
    // Replaces the target's children by `children`. RPC_E_DISCONNECTED without a target, else
    // the engine's answer.
    HRESULT SetTargetObjects(const CString& children);

    // Makes `target` the object this part rewrites (connected).
    void Connect(IRenderObject* target);
    // Lets go of the target and of the held scene; every later change is answered
    // RPC_E_DISCONNECTED. Safe while another thread is inside a callback: that call keeps its own
    // reference to the target until it returns.
    void Disconnect();
    // The target with a reference of the caller's own; none when disconnected.
    ComPtr<IRenderObject> Target() const;

    // ---- What the copy is made of; empty, zero or none at creation. ----
    CHaldorDlg* m_dialog = nullptr;  // not counted: the dialog outlives its copies
    CString m_description;           // the description the copy was asked for
    INT m_mipmap = 0;
    // Put inside the child's object element (the premultiplying pixel shader, or nothing).
    CString m_pixelShaderText;
    // A duplicated scene is held in use, hidden, so that its engine object exists.
    SceneUseRef m_shownScene{1};

private:
    mutable CCritSec m_targetLock;
    ComPtr<IRenderObject> m_target;  // the copy's scene object; under m_targetLock
};
