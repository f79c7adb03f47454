// Type-erased formatting arguments: each argument is captured with its type, so the engine can
// check it against its conversion instead of trusting a va_list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/text/format_conversion.h"

namespace text_format {

struct Arg {
    // Text given by pointer has no known length; the engine reads it up to its NUL (or its
    // precision, never further).
    static constexpr std::size_t kUnknownLength = std::numeric_limits<std::size_t>::max();

    ArgType type;
    union {
        std::uint64_t bits = 0;  // integers, sign-extended from their own width
        double real;
        const void* pointer;
        const WCHAR* wide;
        const char* narrow;
    };
    std::size_t length = kUnknownLength;
};

template <class T>
Arg MakeArg(const T& value) {
    constexpr ArgType type = ArgTypeOf<T>();
    static_assert(type.kind != ArgKind::Unsupported, "this type cannot be formatted");
    using D = std::decay_t<T>;
    Arg arg;
    arg.type = type;
    if constexpr (type.kind == ArgKind::Integer) {
        if constexpr (type.isSigned) {
            arg.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        } else {
            arg.bits = static_cast<std::uint64_t>(value);
        }
    } else if constexpr (type.kind == ArgKind::Floating) {
        arg.real = static_cast<double>(value);
    } else if constexpr (type.kind == ArgKind::Pointer) {
        if constexpr (std::is_null_pointer_v<D>) {
            arg.pointer = nullptr;
        } else {
            arg.pointer = reinterpret_cast<const void*>(value);
        }
    } else if constexpr (type.kind == ArgKind::WideText) {
        if constexpr (type.isPointer) {
            arg.wide = value;
        } else if constexpr (std::is_same_v<D, CString>) {
            arg.wide = value.GetString();
            arg.length = static_cast<std::size_t>(value.GetLength());
        } else {
            arg.wide = value.data();
            arg.length = value.size();
        }
    } else {
        if constexpr (type.isPointer) {
            arg.narrow = value;
        } else if constexpr (std::is_same_v<D, CStringA>) {
            arg.narrow = value.GetString();
            arg.length = static_cast<std::size_t>(value.GetLength());
        } else {
            arg.narrow = value.data();
            arg.length = value.size();
        }
    }
    return arg;
}

}  // namespace text_format
