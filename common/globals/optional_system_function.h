// A set of system functions resolved by name when built, for callers that use each one only when
// the running system offers it and take their own fallback otherwise.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/types.h"
#include "platform/module/modules.h"

class OptionalSystemFunction {
public:
    // Loads `library` and looks up each name in order. A missing name with `keep` 0 makes the
    // set all or nothing: every pointer null and the library freed at once, the remaining names
    // not looked up. With `keep` 1 only that pointer is null and the library stays loaded.
    OptionalSystemFunction(const WCHAR* library, std::initializer_list<const char*> names,
                           DWORD keep);
    // Frees the library when it is still loaded.
    ~OptionalSystemFunction();

    OptionalSystemFunction(const OptionalSystemFunction&) = delete;
    OptionalSystemFunction& operator=(const OptionalSystemFunction&) = delete;

    // The address resolved for the name at `index` (in construction order), or null when the
    // system lacks it or the index is past the names.
    FARPROC Get(std::size_t index) const;
    // The same, as the caller's function type.
    template <class Function>
    Function Get(std::size_t index) const {
        return reinterpret_cast<Function>(Get(index));
    }

    // The library's handle while it is loaded, else null.
    HMODULE Module() const { return module_; }

private:
    std::vector<FARPROC> functions_;
    HMODULE module_ = nullptr;
};
