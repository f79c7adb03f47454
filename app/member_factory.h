// How the dialog and its neighbours make their member objects: a factory per class puts a new
// object into a slot, in place of whatever the slot held. Factories never throw, so a failed
// construction step can be unwound by its caller from the result alone.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/base/hresult.h"

namespace haldor::app {

// Makes an `Object` from `args`, or none when memory runs out (in the allocation or inside the
// constructor), with E_OUTOFMEMORY in `constructed`. A class whose construction can fail takes
// `HRESULT* result` as its last constructor argument; it reports into `constructed`.
// What a test scripted for this construction of `type` (member_factory_testing.h): S_OK when
// nothing, E_OUTOFMEMORY for an allocation that fails, another failure for a constructor that
// reports it.
HRESULT TakeScriptedConstructionFailure(const std::type_info& type);

template <class Object, class... Args>
Object* NewMemberObject(HRESULT& constructed, Args&&... args) {
    constructed = S_OK;
    const HRESULT scripted = TakeScriptedConstructionFailure(typeid(Object));
    if (scripted == E_OUTOFMEMORY) {
        constructed = E_OUTOFMEMORY;
        return nullptr;
    }
    try {
        if constexpr (std::is_constructible_v<Object, Args..., HRESULT*>) {
            Object* made = new Object(std::forward<Args>(args)..., &constructed);
            constructed = FAILED(scripted) ? scripted : constructed;
            return made;
        } else {
            Object* made = new Object(std::forward<Args>(args)...);
            constructed = FAILED(scripted) ? scripted : constructed;
            return made;
        }
    } catch (const std::bad_alloc&) {
        constructed = E_OUTOFMEMORY;
        return nullptr;
    }
}

}  // namespace haldor::app

// Stores a new `Object` made from `args`, with a reference, in the interface slot `*slot`, and
// releases the object the slot held before. A constructor's failure is passed on and the object
// still takes the slot, so that the caller decides whether to keep it. Out of memory answers
// E_OUTOFMEMORY and leaves the slot empty.
template <class Object, class Interface, class... Args>
HRESULT CreateMemberObject(Interface** slot, Args&&... args) {
    static_assert(std::is_convertible_v<Object*, Interface*>);
    HRESULT constructed = S_OK;
    Interface* replacement =
        haldor::app::NewMemberObject<Object>(constructed, std::forward<Args>(args)...);
    if (replacement != nullptr) {
        replacement->AddRef();
    }
    if (Interface* old = std::exchange(*slot, replacement)) {
        old->Release();
    }
    return FAILED(constructed) ? constructed : S_OK;
}

// The same for a member the dialog owns alone, without a count.
template <class Object, class... Args>
HRESULT CreateMemberObject(std::unique_ptr<Object>& slot, Args&&... args) {
    HRESULT constructed = S_OK;
    slot.reset(haldor::app::NewMemberObject<Object>(constructed, std::forward<Args>(args)...));
    return FAILED(constructed) ? constructed : S_OK;
}
