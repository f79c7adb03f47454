// The objects behind the Direct3D and DXGI stand-in's interfaces (d3d11.h), shared by the files
// that make and use them. Not for callers outside platform/d3d.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/d3d/d3d11.h"

namespace haldor::d3d {

// What the stand-in's simulated graphics system holds across objects: the adapters and the
// removal generation (a removal makes every device made before it removed, and every factory
// made before it no longer current).
struct GraphicsState {
    UINT adapterCount = 1;
    std::vector<bool> adapterRefusesDevices;  // by adapter index
    std::uint64_t generation = 0;
    int factoriesCreated = 0;
    int devicesCreated = 0;
    int sharedOpens = 0;
    int texturesCreated = 0;
    int swapChainsCreated = 0;
    int presents = 0;
};
// The state, held under its lock while the object lives.
class LockedGraphicsState {
public:
    LockedGraphicsState();
    GraphicsState* operator->() { return &m_state; }
    GraphicsState& operator*() { return m_state; }

private:
    std::unique_lock<std::mutex> m_hold;
    GraphicsState& m_state;
};

// A 2-D texture: its own BGRA pixels, or a view of a texture of the shared-texture table.
class Texture final : public ComObject<ID3D11Texture2D, IDXGISurface1> {
public:
    Texture(const D3D11_TEXTURE2D_DESC& desc, HANDLE shared);
    ~Texture() override;

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    void GetDesc(D3D11_TEXTURE2D_DESC* desc) override;
    HRESULT GetDC(BOOL discard, HDC* dc) override;
    HRESULT ReleaseDC(RECT* dirty) override;

    // The pixels as they are now (a shared texture's as the table holds them), rows in memory
    // order; false when a shared texture left the table.
    bool Read(UINT* width, UINT* height, std::vector<std::uint32_t>* pixels) const;
    // A texture's own pixels, to draw into; null for a shared texture.
    std::vector<std::uint32_t>* Pixels() { return m_shared != nullptr ? nullptr : &m_pixels; }
    void Resize(UINT width, UINT height);

private:
    D3D11_TEXTURE2D_DESC m_desc;
    HANDLE m_shared;
    std::vector<std::uint32_t> m_pixels;
    HDC m_dc = nullptr;
    HBITMAP m_dib = nullptr;
    HGDIOBJ m_previous = nullptr;
    std::uint32_t* m_dibPixels = nullptr;
};

class Buffer final : public ComObject<ID3D11Buffer> {
public:
    explicit Buffer(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// A render-target or shader-resource view: the texture it shows.
template <class Interface>
class TextureView final : public ComObject<Interface> {
public:
    explicit TextureView(Texture* texture) : m_texture(texture) {}
    Texture* Viewed() const { return m_texture.Get(); }

private:
    ComPtr<Texture> m_texture;
};
using RenderTargetView = TextureView<ID3D11RenderTargetView>;
using ShaderResourceView = TextureView<ID3D11ShaderResourceView>;

class Adapter final : public ComObject<IDXGIAdapter1> {
public:
    Adapter(IDXGIFactory1* factory, UINT index) : m_factory(factory), m_index(index) {}
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    HRESULT GetParent(REFIID riid, void** parent) override;
    UINT Index() const { return m_index; }

private:
    ComPtr<IDXGIFactory1> m_factory;
    UINT m_index;
};

// A new reference to `object` as `Interface`, in `out`.
template <class Interface, class Object>
HRESULT HandOut(Object* object, Interface** out) {
    Interface* answer = object;
    answer->AddRef();
    *out = answer;
    return S_OK;
}

}  // namespace haldor::d3d
