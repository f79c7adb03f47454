// A process-wide object of a later subsystem, held at its place in the order of the globals
// (global_objects.h). The subsystem supplies how to build it and how to release it; a slot it
// leaves unfilled stays empty, and its exit does nothing.
#pragma once

#include <functional>
#include <utility>

template <class T>
struct GlobalSlotFiller {
    // Builds the object at the slot's place; may be left empty for a slot that the program sets
    // later (a dialog pointer). Used only together with `release`.
    std::function<T*()> build;
    // Releases the object the slot holds at exit; never called with null.
    std::function<void(T*)> release;
};

template <class T>
class GlobalSlot {
public:
    explicit GlobalSlot(GlobalSlotFiller<T> filler) : release_(std::move(filler.release)) {
        if (filler.build && release_) {
            object_ = filler.build();
        }
    }
    ~GlobalSlot() {
        if (object_ != nullptr && release_) {
            release_(std::exchange(object_, nullptr));
        }
    }

    GlobalSlot(const GlobalSlot&) = delete;
    GlobalSlot& operator=(const GlobalSlot&) = delete;

    T* Get() const { return object_; }
    // Holds `object` from now on. The one held before is not released: whoever replaces or clears
    // it has already dealt with it.
    void Set(T* object) { object_ = object; }

private:
    T* object_ = nullptr;
    std::function<void(T*)> release_;
};
