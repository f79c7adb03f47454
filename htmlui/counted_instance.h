// The factories of the HTML host's counted objects (their CreateInstance): a new object handed
// to the caller's slot, with the failures as results instead of exceptions.
#pragma once

#include <new>

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"

// `*slot` becomes what `make` news (a lambda inside the class, which may reach its private
// constructor). E_POINTER without a slot, E_OUTOFMEMORY when memory ran out.
template <class T, class Make>
HRESULT CreateCountedInstance(ComPtr<T>* slot, Make make) {
    if (slot == nullptr) {
        return E_POINTER;
    }
    try {
        *slot = make();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
