// A media graph whose every operation answers E_NOTIMPL, for test fakes that script only the
// few operations they are about. Test code only.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_object.h"

namespace haldor::testing {

class StubMediaGraph : public ComObject<IJXMediaGraph> {
public:
    HRESULT GetInt(const WCHAR*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetInt(const WCHAR*, LONG) override { return E_NOTIMPL; }
    HRESULT GetInt64(const WCHAR*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetInt64(const WCHAR*, LONGLONG) override { return E_NOTIMPL; }
    HRESULT GetText(const WCHAR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetPair(const WCHAR*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT Load(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT Build(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT ReloadConfiguration(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetVideoStreamCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetAudioStreamCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetStream(LONG, AM_MEDIA_TYPE**) override { return E_NOTIMPL; }
    HRESULT GetOutputStreamCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetOutputStream(LONG, IPin**) override { return E_NOTIMPL; }
    HRESULT GetDuration(LONGLONG*) override { return E_NOTIMPL; }
    HRESULT FindPart(const WCHAR*, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT AttachObject(const WCHAR*, LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetNextEvent(LONG*, LONG_PTR*, LONG_PTR*, DWORD) override { return E_NOTIMPL; }
    HRESULT GetEventHandle(HANDLE*) override { return E_NOTIMPL; }
    HRESULT ShowFilterProperties(const WCHAR*, HWND, LONG) override { return E_NOTIMPL; }
};

}  // namespace haldor::testing
