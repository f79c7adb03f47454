// Test hooks of the Direct3D stand-in: lose every device, change the adapters, and count what
// the program made. A missing CreateDXGIFactory2 is made through the module table
// (module_testing::SetSystemFunctionAbsent(u"dxgi.dll", "CreateDXGIFactory2", true)).
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace d3d_testing {

// Every device made so far reports DXGI_ERROR_DEVICE_REMOVED from now on, and every factory
// made so far is no longer current, as after a driver update or a GPU reset.
void RemoveDevices();
// The adapters factories enumerate (1 by default); devices on `refusing` adapters (by index)
// cannot be created.
void SetAdapters(UINT count, std::vector<bool> refusing = {});

struct GraphicsCounts {
    int factoriesCreated = 0;
    int devicesCreated = 0;
    int sharedOpens = 0;  // OpenSharedResource calls, failed ones included
    int texturesCreated = 0;
    int swapChainsCreated = 0;
    int presents = 0;
};
GraphicsCounts Counts();
// Counts to 0 and the default adapter; devices already made stay as they are.
void Reset();

}  // namespace d3d_testing
