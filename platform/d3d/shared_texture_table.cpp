#include "platform/d3d/shared_texture_table.h"

#include <utility>

HANDLE SharedTextureTable::Add() {
    std::lock_guard<std::mutex> hold(lock_);
    if (textures_.size() >= kMaxTextures) {
        return nullptr;
    }
    const UINT_PTR handle = nextHandle_++;
    textures_.emplace(handle, SharedTexture{});
    return reinterpret_cast<HANDLE>(handle);
}

bool SharedTextureTable::Remove(HANDLE handle) {
    std::lock_guard<std::mutex> hold(lock_);
    return textures_.erase(reinterpret_cast<UINT_PTR>(handle)) != 0;
}

bool SharedTextureTable::Contains(HANDLE handle) const {
    std::lock_guard<std::mutex> hold(lock_);
    return textures_.count(reinterpret_cast<UINT_PTR>(handle)) != 0;
}

bool SharedTextureTable::Write(HANDLE handle, LONG width, LONG height, std::vector<BYTE> pixels) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = textures_.find(reinterpret_cast<UINT_PTR>(handle));
    if (found == textures_.end()) {
        return false;
    }
    found->second = SharedTexture{width, height, std::move(pixels)};
    return true;
}

std::optional<SharedTexture> SharedTextureTable::Read(HANDLE handle) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = textures_.find(reinterpret_cast<UINT_PTR>(handle));
    if (found == textures_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SharedTextureTable::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    textures_.clear();
}

SharedTextureTable& SharedTextures() {
    // Never destroyed: a browser thread may paint while the program's statics go away.
    static SharedTextureTable* table = new SharedTextureTable();
    return *table;
}
