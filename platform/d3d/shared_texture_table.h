// The textures an accelerated browser paints into and hands to the host by handle. Simulated:
// there is no GPU, so a texture is a BGRA buffer in this process, and a handle is a number this
// table gave out. Handles are never reused, so a stale one is refused rather than aliased.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/types.h"

struct SharedTexture {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> pixels;  // BGRA, rows top-down, stride width * 4
};

class SharedTextureTable {
public:
    // A new, empty texture; null when the table is full.
    HANDLE Add();
    // False for a handle the table does not hold.
    bool Remove(HANDLE handle);
    bool Contains(HANDLE handle) const;
    // Gives the texture `width` by `height` pixels of `pixels`; false for an unknown handle.
    bool Write(HANDLE handle, LONG width, LONG height, std::vector<BYTE> pixels);
    std::optional<SharedTexture> Read(HANDLE handle) const;
    void Clear();

private:
    // Each texture holds a whole frame, so their number is bounded.
    static constexpr std::size_t kMaxTextures = 64;

    mutable std::mutex lock_;
    std::map<UINT_PTR, SharedTexture> textures_;
    UINT_PTR nextHandle_ = 0x5E000001;
};

// The table of the process: the browser component paints into it, the graphics device opens
// from it.
SharedTextureTable& SharedTextures();
