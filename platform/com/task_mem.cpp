#include "platform/com/task_mem.h"

#include <cstdlib>

void* CoTaskMemAlloc(SIZE_T size) {
    return std::malloc(size != 0 ? size : 1);
}

void* CoTaskMemRealloc(void* block, SIZE_T size) {
    if (block == nullptr) {
        return CoTaskMemAlloc(size);
    }
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void CoTaskMemFree(void* block) {
    std::free(block);
}
