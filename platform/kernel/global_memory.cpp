#include "platform/kernel/global_memory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/base/hresult.h"
#include "platform/kernel/global_memory_testing.h"

namespace {

// Movable handles count up from here in steps of 2, far below any heap address a fixed
// block's handle could have.
constexpr ULONG_PTR kFirstMovableHandle = 0x70010;

struct Block {
    std::unique_ptr<BYTE[]> data;
    SIZE_T size = 0;
    DWORD locks = 0;
};

struct BlockTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, Block> blocks;
    ULONG_PTR nextHandle = kFirstMovableHandle;
};

BlockTable& GlobalBlockTable() {
    static auto* table = new BlockTable;  // never destroyed: blocks may be freed during exit
    return *table;
}

Block* FindLocked(HGLOBAL memory) {
    auto found = GlobalBlockTable().blocks.find(reinterpret_cast<ULONG_PTR>(memory));
    if (found == GlobalBlockTable().blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if ((flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (bytes > kGlobalMemoryLimit) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A block of 0 bytes still has an address of its own.
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[bytes == 0 ? 1 : bytes]);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) {
        std::memset(data.get(), 0, bytes);
    }
    BlockTable& table = GlobalBlockTable();
    std::lock_guard lock(table.mutex);
    ULONG_PTR handle = reinterpret_cast<ULONG_PTR>(data.get());
    if (flags & GMEM_MOVEABLE) {
        handle = table.nextHandle;
        table.nextHandle += 2;
    }
    table.blocks.emplace(handle, Block{std::move(data), bytes, 0});
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard lock(GlobalBlockTable().mutex);
    Block* block = FindLocked(memory);
    if (!block) {
        return nullptr;
    }
    block->locks++;
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard lock(GlobalBlockTable().mutex);
    Block* block = FindLocked(memory);
    if (!block) {
        return FALSE;
    }
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    block->locks--;
    if (block->locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard lock(GlobalBlockTable().mutex);
    Block* block = FindLocked(memory);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::unique_ptr<BYTE[]> data;
    {
        std::lock_guard lock(GlobalBlockTable().mutex);
        auto found = GlobalBlockTable().blocks.find(reinterpret_cast<ULONG_PTR>(memory));
        if (found == GlobalBlockTable().blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        data = std::move(found->second.data);
        GlobalBlockTable().blocks.erase(found);
    }
    return nullptr;
}

namespace global_memory_testing {

std::size_t LiveBlockCount() {
    std::lock_guard lock(GlobalBlockTable().mutex);
    return GlobalBlockTable().blocks.size();
}

}  // namespace global_memory_testing
