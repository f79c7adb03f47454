// Textures, buffers and adapters of the Direct3D stand-in, and its shared state.
#include <cstring>

#include "platform/d3d/d3d_objects.h"
#include "platform/d3d/shared_texture_table.h"
#include "platform/gdi/gdi.h"

namespace haldor::d3d {

namespace {

std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

GraphicsState& State() {
    // Never destroyed: a device may be released while the program's statics go away.
    static GraphicsState* state = new GraphicsState();
    return *state;
}

}  // namespace

LockedGraphicsState::LockedGraphicsState() : m_hold(StateLock()), m_state(State()) {}

Texture::Texture(const D3D11_TEXTURE2D_DESC& desc, HANDLE shared) : m_desc(desc), m_shared(shared) {
    if (m_shared == nullptr) {
        m_pixels.assign(static_cast<std::size_t>(desc.Width) * desc.Height, 0);
    }
}

Texture::~Texture() {
    ReleaseDC(nullptr);
}

HRESULT Texture::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<ID3D11Resource>()) {
        return HandOut<ID3D11Resource>(this, reinterpret_cast<ID3D11Resource**>(out));
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

void Texture::GetDesc(D3D11_TEXTURE2D_DESC* desc) {
    if (desc == nullptr) {
        return;
    }
    *desc = m_desc;
    if (m_shared != nullptr) {
        // A shared texture has the size the browser last painted it at.
        const std::optional<SharedTexture> current = SharedTextures().Read(m_shared);
        desc->Width = current ? static_cast<UINT>(current->width) : 0;
        desc->Height = current ? static_cast<UINT>(current->height) : 0;
    }
}

bool Texture::Read(UINT* width, UINT* height, std::vector<std::uint32_t>* pixels) const {
    if (m_shared == nullptr) {
        *width = m_desc.Width;
        *height = m_desc.Height;
        *pixels = m_pixels;
        return true;
    }
    const std::optional<SharedTexture> current = SharedTextures().Read(m_shared);
    if (!current) {
        return false;
    }
    *width = static_cast<UINT>(current->width);
    *height = static_cast<UINT>(current->height);
    pixels->assign(static_cast<std::size_t>(*width) * *height, 0);
    std::memcpy(pixels->data(), current->pixels.data(),
                std::min(current->pixels.size(), pixels->size() * 4));
    return true;
}

void Texture::Resize(UINT width, UINT height) {
    m_desc.Width = width;
    m_desc.Height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * height, 0);
}

HRESULT Texture::GetDC(BOOL, HDC* dc) {
    if (dc == nullptr) {
        return E_POINTER;
    }
    *dc = nullptr;
    if ((m_desc.MiscFlags & D3D11_RESOURCE_MISC_GDI_COMPATIBLE) == 0 || m_shared != nullptr ||
        m_dc != nullptr) {
        return DXGI_ERROR_INVALID_CALL;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(m_desc.Width);
    info.bmiHeader.biHeight = -static_cast<LONG>(m_desc.Height);  // rows in texture order
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    m_dib = m_dc != nullptr ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                            : nullptr;
    if (m_dib == nullptr) {
        ReleaseDC(nullptr);
        return E_OUTOFMEMORY;
    }
    m_dibPixels = static_cast<std::uint32_t*>(bits);
    std::memcpy(m_dibPixels, m_pixels.data(), m_pixels.size() * 4);
    m_previous = SelectObject(m_dc, m_dib);
    *dc = m_dc;
    return S_OK;
}

HRESULT Texture::ReleaseDC(RECT*) {
    if (m_dc == nullptr) {
        return DXGI_ERROR_INVALID_CALL;
    }
    if (m_dibPixels != nullptr) {
        std::memcpy(m_pixels.data(), m_dibPixels, m_pixels.size() * 4);
    }
    if (m_previous != nullptr) {
        SelectObject(m_dc, m_previous);
    }
    if (m_dib != nullptr) {
        DeleteObject(m_dib);
    }
    DeleteDC(m_dc);
    m_dc = nullptr;
    m_dib = nullptr;
    m_previous = nullptr;
    m_dibPixels = nullptr;
    return S_OK;
}

HRESULT Buffer::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<ID3D11Resource>()) {
        return HandOut<ID3D11Resource>(this, reinterpret_cast<ID3D11Resource**>(out));
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT Adapter::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<IDXGIAdapter>()) {
        return HandOut<IDXGIAdapter>(this, reinterpret_cast<IDXGIAdapter**>(out));
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT Adapter::GetParent(REFIID riid, void** parent) {
    return m_factory->QueryInterface(riid, parent);
}

}  // namespace haldor::d3d
