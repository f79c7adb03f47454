// The exports of "dxgi.dll" in the module table; the program reaches them through
// GetProcAddress only, as it would on a system where the newer one may be missing.
#pragma once

#include "platform/d3d/d3d11.h"

namespace system_stand_ins {

// A new factory answering IDXGIFactory, IDXGIFactory1 and IDXGIFactory2.
HRESULT CreateDXGIFactory1(REFIID riid, void** factory);
HRESULT CreateDXGIFactory2(UINT flags, REFIID riid, void** factory);

}  // namespace system_stand_ins
