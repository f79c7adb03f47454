#include "sources/source_property_pending_calls.h"

#include "sources/source_properties.h"

HRESULT DispatchGlobalCameraProperty(CVideoSource&, std::u16string_view, CString&, bool, UINT) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchGameCaptureFlag(CVideoSource&, std::u16string_view, CString&, bool) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchSourceStatistics(CVideoSource&, std::u16string_view, CString&, bool) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchBrowserQuery(CVideoSource&, std::u16string_view, CString&, bool) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchControlValueRequest(CVideoSource&, std::u16string_view, CString&, bool) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchSyncProperty(CVideoSource&, std::u16string_view, CString&, bool) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchRenderPlaybackSetting(CVideoSource&, std::u16string_view, CString&, bool) {
    return kSourcePropertyNotFound;
}

HRESULT DispatchKindSourceSetting(CVideoSource&, std::u16string_view, CString&, bool, UINT) {
    return kSourcePropertyNotFound;
}

HRESULT AskPresentationHost(CVideoSource&, const WCHAR*, CString&, bool, UINT) {
    return kSourcePropertyNotFound;
}

HRESULT ApplyAverMediaCrossbar(IJXMediaGraph*) {
    return S_OK;
}
