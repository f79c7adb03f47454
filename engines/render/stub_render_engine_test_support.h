// A render engine whose every operation answers E_NOTIMPL, for test fakes that script only the
// few operations they are about. Test code only.
#pragma once

#include "engines/render/render_engine.h"
#include "platform/com/com_object.h"

namespace haldor::testing {

class StubRenderEngine : public ComObject<IRenderEngine> {
public:
    HRESULT GetIntProperty(const WCHAR*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetBoolProperty(const WCHAR*, LONG) override { return E_NOTIMPL; }
    HRESULT SetInt64Property(const WCHAR*, LONGLONG) override { return E_NOTIMPL; }
    HRESULT GetTextProperty(const WCHAR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetTextProperty(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT SetPairProperty(const WCHAR*, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT Initialize(HWND) override { return E_NOTIMPL; }
    HRESULT CreateObject(const WCHAR*, const BYTE*, IRenderObject**) override { return E_NOTIMPL; }
    HRESULT ResetDevice(HWND) override { return E_NOTIMPL; }
    HRESULT RenderFrame(REFERENCE_TIME) override { return E_NOTIMPL; }
    HRESULT SetFrameTime(REFERENCE_TIME) override { return E_NOTIMPL; }
};

}  // namespace haldor::testing
