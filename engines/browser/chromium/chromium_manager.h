// The component object when pages run in the real browser.
#pragma once

#include "engines/browser/browser_component.h"

namespace haldor::chromium {

// A new manager (class-table factory form).
HRESULT CreateChromiumManager(IUnknown* outer, REFIID riid, void** out);

}  // namespace haldor::chromium
