// The player control's call sink of a source that plays a movie: the movie's calls to the host
// (an invoke request in XML) are answered through the control's "SetReturnValue". It gives the
// movie the host's text stores, its source's properties, the clipboard, its render size, its
// configuration and parameters, and its volume (special/item_script_effects.h); every answer the
// handler does not set is "<undefined/>".
//
// Calls arrive on the thread that runs the control. The source is held for each call, and is let
// go by Detach when the source unloads, so a late call does nothing.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/text/cstring.h"
#include "special/detachable_source.h"

class CVideoSource;

class CVideoItemFlashCB final : public ComObject<IDispatch> {
public:
    // A sink for `source` that answers through `player` (the control, called by name).
    CVideoItemFlashCB(CVideoSource& source, IDispatch* player);

    // The movie's request: E_POINTER without one; S_OK without a source. Otherwise S_OK or the
    // first failure of reading the request or building the answer (the answer is then
    // "<undefined/>").
    HRESULT OnFlashCall(const WCHAR* request);
    // The source unloads: no call reaches it afterwards.
    void Detach();

    // Answers the control's events interface as itself.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    // IDispatch as the control calls its events: the call event with its one text; other events
    // are not followed (S_OK).
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    HRESULT Answer(const WCHAR* value);
    // A `<string>` element holding `text` (escaped as XML escapes it), as the answer.
    HRESULT AnswerText(const CString& text);
    HRESULT Dispatch(CVideoSource& source, const CString& name, const CString& argument,
                     const CString& first, const CString& second, bool& logged);

    haldor::special::DetachableSource m_source;
    ComPtr<IDispatch> m_player;
};
