// Interlocked operations: atomic, sequentially consistent read-modify-write on plain integers
// and pointers that other threads change too.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/base/types.h"

using LONG64 = std::int64_t;
using PVOID = void*;

template <class T>
concept InterlockedInteger = std::is_integral_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8);

// Answers the new value.
template <InterlockedInteger T>
T InterlockedIncrement(volatile T* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
template <InterlockedInteger T>
T InterlockedDecrement(volatile T* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}

// Answer the previous value. The value's type follows the target's, so that a literal fits any
// target.
template <InterlockedInteger T>
T InterlockedExchange(volatile T* target, std::type_identity_t<T> value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
template <InterlockedInteger T>
T InterlockedExchangeAdd(volatile T* target, std::type_identity_t<T> value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
// Stores `exchange` when the target holds `comparand`.
template <InterlockedInteger T>
T InterlockedCompareExchange(volatile T* target, std::type_identity_t<T> exchange,
                             std::type_identity_t<T> comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

inline LONG64 InterlockedIncrement64(volatile LONG64* target) {
    return InterlockedIncrement(target);
}
inline LONG64 InterlockedDecrement64(volatile LONG64* target) {
    return InterlockedDecrement(target);
}
inline LONG64 InterlockedExchange64(volatile LONG64* target, LONG64 value) {
    return InterlockedExchange(target, value);
}
inline LONG64 InterlockedExchangeAdd64(volatile LONG64* target, LONG64 value) {
    return InterlockedExchangeAdd(target, value);
}
inline LONG64 InterlockedCompareExchange64(volatile LONG64* target, LONG64 exchange,
                                           LONG64 comparand) {
    return InterlockedCompareExchange(target, exchange, comparand);
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange,
                                               PVOID comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}
