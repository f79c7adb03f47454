#include "platform/ui/display_adapters.h"

#include <mutex>
#include <utility>

namespace {

struct AdapterList {
    std::mutex mutex;
    std::vector<DisplayAdapter> adapters;
};

std::vector<DisplayAdapter> DefaultAdapters() {
    return {DisplayAdapter{kDefaultDisplayAdapterDescription, kDefaultDisplayAdapterLuid,
                           kDefaultDisplayAdapterInstancePath}};
}

AdapterList& GetAdapterList() {
    static AdapterList list{{}, DefaultAdapters()};
    return list;
}

}  // namespace

std::vector<DisplayAdapter> EnumerateDisplayAdapters() {
    AdapterList& list = GetAdapterList();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.adapters;
}

namespace haldor::ui::testing {

void SetDisplayAdapters(std::vector<DisplayAdapter> adapters) {
    AdapterList& list = GetAdapterList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.adapters = std::move(adapters);
}

void ResetDisplayAdapters() {
    SetDisplayAdapters(DefaultAdapters());
}

}  // namespace haldor::ui::testing
