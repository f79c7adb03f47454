#include "special/detachable_source.h"

#include "sources/video_source.h"

namespace haldor::special {

ComPtr<CVideoSource> DetachableSource::Hold() {
    std::lock_guard hold(m_lock);
    return ComPtr<CVideoSource>(m_source);
}

void DetachableSource::Detach() {
    std::lock_guard hold(m_lock);
    m_source = nullptr;
}

}  // namespace haldor::special
