#include "common/globals/optional_system_function.h"

#include <algorithm>

OptionalSystemFunction::OptionalSystemFunction(const WCHAR* library,
                                               std::initializer_list<const char*> names, DWORD keep)
    : functions_(names.size(), nullptr) {
    module_ = LoadLibraryW(library);
    if (module_ == nullptr) {
        return;
    }
    std::size_t index = 0;
    for (const char* name : names) {
        functions_[index] = GetProcAddress(module_, name);
        if (functions_[index] == nullptr && keep == 0) {
            std::fill(functions_.begin(), functions_.end(), nullptr);
            FreeLibrary(module_);
            module_ = nullptr;
            return;
        }
        ++index;
    }
}

OptionalSystemFunction::~OptionalSystemFunction() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
        module_ = nullptr;
    }
}

FARPROC OptionalSystemFunction::Get(std::size_t index) const {
    return index < functions_.size() ? functions_[index] : nullptr;
}
