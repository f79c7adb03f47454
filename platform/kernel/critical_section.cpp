#include "platform/kernel/critical_section.h"

#include "platform/kernel/critical_section_testing.h"

#include <type_traits>

void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return;
    }
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(section->state);
    if (section->owner == self) {
        ++section->recursion;
        return;
    }
    const std::uint64_t ticket = section->nextTicket++;
    section->turnChanged.wait(lock, [&] { return section->serving == ticket; });
    section->owner = self;
    section->recursion = 1;
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return FALSE;
    }
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard lock(section->state);
    if (section->owner == self) {
        ++section->recursion;
        return TRUE;
    }
    // Free, and nobody queued before us.
    if (section->serving != section->nextTicket) {
        return FALSE;
    }
    ++section->nextTicket;
    section->owner = self;
    section->recursion = 1;
    return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return;
    }
    {
        std::lock_guard lock(section->state);
        if (section->owner != std::this_thread::get_id() || --section->recursion != 0) {
            return;
        }
        section->owner = std::thread::id();
        ++section->serving;
    }
    section->turnChanged.notify_all();
}

namespace haldor::kernel_testing {

std::size_t ThreadsWaitingFor(CRITICAL_SECTION& section) {
    std::lock_guard lock(section.state);
    const std::uint64_t queued = section.nextTicket - section.serving;
    return static_cast<std::size_t>(section.owner == std::thread::id() ? queued : queued - 1);
}

// A CCritSec is its section and nothing else (standard layout, one member), so the object and
// its section share one address.
static_assert(std::is_standard_layout_v<CCritSec> && sizeof(CCritSec) == sizeof(CRITICAL_SECTION));

CRITICAL_SECTION& SectionOf(CCritSec& lock) {
    return *reinterpret_cast<CRITICAL_SECTION*>(&lock);
}

}  // namespace haldor::kernel_testing
