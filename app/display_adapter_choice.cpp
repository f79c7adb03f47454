#include "app/display_adapter_choice.h"

#include "app/gpu_instance_path.h"
#include "common/util/debug_log.h"
#include "platform/com/task_mem.h"
#include "platform/text/number_parse.h"
#include "platform/ui/display_adapters.h"

namespace {

// The adapter's instance path as the exported lookup gives it, so that a name matches exactly
// what other modules are told.
bool InstancePathEquals(LONGLONG luid, const CString& name) {
    WCHAR* path = nullptr;
    const HRESULT hr = GetGPUInstancePathForLuid(luid, &path);
    const bool equal = SUCCEEDED(hr) && path != nullptr && name == path;
    CoTaskMemFree(path);
    return equal;
}

}  // namespace

void WriteDisplayAdaptersToDebugLog() {
    for (const DisplayAdapter& adapter : EnumerateDisplayAdapters()) {
        WriteDebugLogF(u"Adapter %s, luid: %I64d\n", adapter.description, adapter.luid);
    }
}

LONGLONG FindNamedDisplayAdapter(const CString& name) {
    const LONGLONG number = ParseInt64(name.str(), 10);
    for (const DisplayAdapter& adapter : EnumerateDisplayAdapters()) {
        if (InstancePathEquals(adapter.luid, name) || adapter.luid == number) {
            return adapter.luid;
        }
    }
    return 0;
}
