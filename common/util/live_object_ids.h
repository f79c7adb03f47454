// Ids that stand for live reference-counted objects where an address must not: in the event
// settings an engine echoes and in the window messages that carry them. Such a message may wait
// in a queue while its object is released, so its handler asks the registry, which knows only
// live objects. Ids are 64-bit, shared by every kind of object and never reused, so an old
// message cannot name a newer object.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/com/com_ptr.h"

using LiveObjectId = std::uint64_t;

namespace haldor::live_objects {

inline LiveObjectId NextId() {
    static std::atomic<LiveObjectId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace haldor::live_objects

// The registry of one kind of object. `Object` counts its references with AddRef, which answers
// the new count.
template <class Object>
class LiveObjectIds {
public:
    // The live object with that id, with a new reference; none for an id that never was (0
    // included) or whose object is released, or is being destroyed right now on another thread.
    static ComPtr<Object> Find(LiveObjectId id) {
        Registry& registry = TheRegistry();
        std::lock_guard hold(registry.lock);
        const auto found = registry.objects.find(id);
        if (found == registry.objects.end()) {
            return {};
        }
        Object* object = found->second;
        // An id is known to others only through what the object handed out while it was held,
        // so a count that was 0 means the last reference went and the destruction waits for
        // this lock to leave the registry: the object is not handed out, and the reference just
        // taken dies with it.
        if (object->AddRef() == 1) {
            return {};
        }
        ComPtr<Object> held;
        held.Attach(object);
        return held;
    }

    // An object's entry, held as a member of the object (its last, so that the object leaves
    // the registry before anything else of it goes): a new id when the object is made, out of
    // the registry when it is destroyed.
    class Registration {
    public:
        explicit Registration(Object* object) : m_id(haldor::live_objects::NextId()) {
            Registry& registry = TheRegistry();
            std::lock_guard hold(registry.lock);
            registry.objects.emplace(m_id, object);
        }
        ~Registration() {
            Registry& registry = TheRegistry();
            std::lock_guard hold(registry.lock);
            registry.objects.erase(m_id);
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        LiveObjectId Id() const { return m_id; }

    private:
        LiveObjectId m_id;
    };

private:
    struct Registry {
        std::mutex lock;
        std::unordered_map<LiveObjectId, Object*> objects;
    };
    static Registry& TheRegistry() {
        static Registry registry;
        return registry;
    }
};
