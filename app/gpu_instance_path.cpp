#include "app/gpu_instance_path.h"

#include <algorithm>

#include "platform/com/task_mem.h"
#include "platform/ui/display_adapters.h"

extern "C" HRESULT GetGPUInstancePathForLuid(LONGLONG luid, WCHAR** path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    *path = nullptr;
    for (const DisplayAdapter& adapter : EnumerateDisplayAdapters()) {
        if (adapter.luid != luid) {
            continue;
        }
        const std::size_t length = adapter.instancePath.size();
        auto* text = static_cast<WCHAR*>(CoTaskMemAlloc((length + 1) * sizeof(WCHAR)));
        if (text == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::copy_n(adapter.instancePath.data(), length, text);
        text[length] = u'\0';
        *path = text;
        return S_OK;
    }
    return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
}
