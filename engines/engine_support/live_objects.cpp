#include "engines/engine_support/live_objects.h"

#include <algorithm>
#include <utility>

void LiveObjectRegistry::Add(const void* object, std::string kind) {
    std::lock_guard guard(lock_);
    objects_[object] = std::move(kind);
}

void LiveObjectRegistry::Remove(const void* object) {
    std::lock_guard guard(lock_);
    objects_.erase(object);
}

std::size_t LiveObjectRegistry::Count() const {
    std::lock_guard guard(lock_);
    return objects_.size();
}

std::vector<std::string> LiveObjectRegistry::Describe() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> kinds;
    kinds.reserve(objects_.size());
    for (const auto& [object, kind] : objects_) {
        kinds.push_back(kind);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

LiveObjectToken::LiveObjectToken(LiveObjectRegistry& registry, const void* object, std::string kind)
    : registry_(registry), object_(object) {
    registry_.Add(object_, std::move(kind));
}

LiveObjectToken::~LiveObjectToken() {
    registry_.Remove(object_);
}
