#include "sources/source_event_ids.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "sources/video_source.h"

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<SourceEventId, CVideoSource*> sources;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

SourceEventId NextId() {
    static std::atomic<SourceEventId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ComPtr<CVideoSource> FindSourceByEventId(SourceEventId id) {
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    const auto found = registry.sources.find(id);
    if (found == registry.sources.end()) {
        return {};
    }
    CVideoSource* source = found->second;
    // An id is known to others only through a description the source wrote while it was held,
    // so a count that was 0 means the last reference went and the destruction waits for this
    // lock to leave the registry: the source is not handed out, and the reference just taken
    // dies with it.
    if (source->AddRef() == 1) {
        return {};
    }
    ComPtr<CVideoSource> held;
    held.Attach(source);
    return held;
}

SourceEventRegistration::SourceEventRegistration(CVideoSource* source) : m_id(NextId()) {
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    registry.sources.emplace(m_id, source);
}

SourceEventRegistration::~SourceEventRegistration() {
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    registry.sources.erase(m_id);
}
