#include "app/raw_input_filter.h"

#include <algorithm>

void RawInputFilter::Add(const RAWINPUTDEVICE& device) {
    const auto sameClass = [&device](const RAWINPUTDEVICE& listed) {
        return listed.usUsagePage == device.usUsagePage && listed.usUsage == device.usUsage;
    };
    if (auto found = std::find_if(removals.begin(), removals.end(), sameClass);
        found != removals.end()) {
        *found = device;
        return;
    }
    removals.push_back(device);
}
