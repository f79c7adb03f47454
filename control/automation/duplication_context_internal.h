// The internal part of a duplication context (duplication_context.h): what the copy of a picture
// is made of, and the callbacks through which the duplicated item or source tells it that the
// picture it draws from changed. It answers the item's frame callback and the source's
// duplication callback as its two faces; any other interface is the copy's engine object's, once
// it exists.
//
// The external render workspaces fill it in when they make the copy, and register it with the
// item or source they duplicate.
#pragma once

#include "control/automation/duplication_context.h"
#include "engines/render/render_engine.h"
#include "items/video_item.h"
#include "platform/com/com_object.h"
#include "platform/text/cstring.h"
#include "sources/source_duplication_callback.h"

class CDuplicationCtxInternal
    : public ComObject<IVideoItemFrameCallback, IVideoSourceDuplicationCB> {
public:
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // While the part has no copy to rewrite it asks to be dropped (RPC_E_DISCONNECTED); the
    // rewriting of a copy comes with the external render workspaces, which make copies.
    HRESULT OnItemFrame(const CString& placementText, CVideoItem* item) override;
    HRESULT OnSourceDuplicated(const CString& objectId, CVideoSource* source) override;

    // ---- What the copy is made of; empty, zero or none at creation. ----
    CHaldorDlg* m_dialog = nullptr;  // not counted: the dialog outlives its copies
    CString m_description;           // the description the copy was asked for
    INT m_mipmap = 0;
    CString m_pixelShaderText;
    ComPtr<CVideoPlaceConfig> m_heldScene;
    ComPtr<IRenderObject> m_engineObject;  // the copy's scene object
};
