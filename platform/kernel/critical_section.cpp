#include "platform/kernel/critical_section.h"

void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    if (section != nullptr) {
        section->mutex.lock();
    }
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return section != nullptr && section->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    if (section != nullptr) {
        section->mutex.unlock();
    }
}
