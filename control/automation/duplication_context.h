// A duplication context: what an automation client (or a page's layer window) holds for a copy
// of one of the program's pictures drawn where it asked. The copy lives as long as the context;
// the context's internal part (duplication_context_internal.h) keeps what the copy is made of
// and follows the duplicated item or source. The last release of the context disconnects that
// part, so items and sources drop it at their next change.
//
// A context handed out through the automation object's "dup..." ids holds that object, so the
// automation object (and the dialog it built) outlives the client's own reference to it while
// the copy exists.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

class CDuplicationCtxInternal;

class CDuplicationCtx : public ComObject<IUnknown> {
public:
    CDuplicationCtx();
    // Disconnects the internal part before it and the attached object are let go.
    ~CDuplicationCtx() override;

    // E_POINTER without `out`; the context's own interfaces, then the attached object's.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // The automation object the copy was made for; none until the automation object sets it.
    ComPtr<IUnknown> m_owner;
    // Answers the interfaces the context does not: the copy's scene object once it is made, so
    // a client reaches the copy's picture through its context.
    ComPtr<IUnknown> m_attached;
    // Made with the context; none only when making it failed.
    ComPtr<CDuplicationCtxInternal> m_internal;
};

// A new context, with its internal part, into `*context` with a reference (what the slot held is
// released first). E_POINTER without a slot, E_OUTOFMEMORY when the context cannot be made; the
// internal part's failure when that could not be made, with the context handed out all the
// same; else S_OK.
HRESULT CreateDuplicationCtx(CDuplicationCtx** context);

// A new internal part, with a reference. E_POINTER without a slot, E_OUTOFMEMORY when it cannot
// be made.
HRESULT CreateDuplicationCtxInternal(CDuplicationCtxInternal** part);
