// The simulated machine's display adapters. There is no graphics hardware here: the adapters are
// a list that tests set, giving each adapter the two names other components know it by, the
// 64-bit locally unique id the graphics interface reports and the device instance path the device
// manager uses. By default there is one adapter (kDefaultDisplayAdapter*).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct DisplayAdapter {
    std::u16string description;
    LONGLONG luid = 0;
    std::u16string instancePath;
};

inline constexpr LONGLONG kDefaultDisplayAdapterLuid = 0x0000000100000d41;
inline constexpr char16_t kDefaultDisplayAdapterDescription[] = u"Simulated Display Adapter";
inline constexpr char16_t kDefaultDisplayAdapterInstancePath[] =
    u"PCI\\VEN_1AF4&DEV_1050&SUBSYS_11001AF4&REV_01\\3&13C0B0C5&0&10";

// The present adapters in enumeration order, copied so that a caller walks a stable list.
std::vector<DisplayAdapter> EnumerateDisplayAdapters();

namespace haldor::ui::testing {

// EnumerateDisplayAdapters answers `adapters` (possibly none) until ResetDisplayAdapters.
void SetDisplayAdapters(std::vector<DisplayAdapter> adapters);
void ResetDisplayAdapters();

}  // namespace haldor::ui::testing
