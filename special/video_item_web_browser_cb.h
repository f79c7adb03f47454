// The scripting object a page hosted in a source's web-browser control reaches as
// "window.external": nine methods mirroring the movie calls of CVideoItemFlashCB (the host's text
// stores, the source's properties, the clipboard, the render size, the parameters, the
// configuration and the volume), with answers as variants.
//
// Calls arrive on the control's thread. The source is held for each call and let go by Detach
// when the source unloads; a late call then answers as for a refused one, touching nothing.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "special/detachable_source.h"

class CVideoSource;

class CVideoItemWebBrowserCB final : public ComObject<IDispatch> {
public:
    explicit CVideoItemWebBrowserCB(CVideoSource& source);

    // The source unloads: no call reaches it afterwards.
    void Detach();

    // Answers IDispatch as itself.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    // E_NOTIMPL: the object has no type information.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    // Exact, case-sensitive names; an unknown one gets DISPID_UNKNOWN and the call answers
    // DISP_E_UNKNOWNNAME, the others still resolved.
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    // Methods only (DISP_E_MEMBERNOTFOUND otherwise, and for an unknown id); the arguments must
    // be non-null texts of the method's count (E_INVALIDARG before anything is done). The result
    // variant is cleared first; a call without one is refused with E_POINTER.
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    haldor::special::DetachableSource m_source;
};
