// The one way both script property bags are made and handed out.
#pragma once

#include <new>

#include "platform/base/hresult.h"

namespace haldor::app {

// A new Bag in *bag with one reference; what *bag held is released after the new bag is made.
// E_POINTER for a null bag pointer, E_OUTOFMEMORY when the bag cannot be made (*bag unchanged).
template <class Bag>
HRESULT CreatePropertyBag(Bag** bag) {
    if (bag == nullptr) {
        return E_POINTER;
    }
    Bag* made = new (std::nothrow) Bag();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    if (*bag != nullptr) {
        (*bag)->Release();
    }
    *bag = made;
    return S_OK;
}

}  // namespace haldor::app
