// Handles for objects that live outside the window table (image lists, icons): numbers that
// are never reused, so a destroyed or made-up handle finds nothing. Safe from any thread.
// Internal to the controls.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace haldor::controls {

template <class Object>
class ObjectTable {
public:
    // `base` keeps different tables' handles apart, so one kind is never taken for another.
    explicit ObjectTable(std::uintptr_t base) : next_(base) {}

    std::uintptr_t Add(std::shared_ptr<Object> object) {
        std::lock_guard lock(mutex_);
        std::uintptr_t handle = next_;
        next_ += kStep;
        objects_.emplace(handle, std::move(object));
        return handle;
    }
    std::shared_ptr<Object> Find(std::uintptr_t handle) const {
        std::lock_guard lock(mutex_);
        auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : found->second;
    }
    bool Remove(std::uintptr_t handle) {
        std::lock_guard lock(mutex_);
        return objects_.erase(handle) > 0;
    }

private:
    static constexpr std::uintptr_t kStep = 4;
    mutable std::mutex mutex_;
    std::uintptr_t next_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects_;
};

}  // namespace haldor::controls
