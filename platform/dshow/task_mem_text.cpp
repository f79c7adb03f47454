#include "platform/dshow/task_mem_text.h"

#include <cstring>

#include "platform/com/task_mem.h"

namespace haldor::devices {

WCHAR* TaskMemText(std::u16string_view text) {
    auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (copy != nullptr) {
        std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
        copy[text.size()] = u'\0';
    }
    return copy;
}

}  // namespace haldor::devices
