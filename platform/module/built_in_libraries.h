// The system libraries this platform provides in-process, with their functions. Each later
// facility adds its library's entries to the table in built_in_libraries.cpp.
#pragma once

#include <span>
#include <string_view>

#include "platform/module/modules.h"

struct BuiltInFunction {
    std::string_view name;
    FARPROC address;
};

struct BuiltInLibrary {
    std::u16string_view name;
    std::span<const BuiltInFunction> functions;
    // False for a library this platform lacks unless a test makes it present.
    bool presentByDefault = true;
};

std::span<const BuiltInLibrary> BuiltInLibraries();
