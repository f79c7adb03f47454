// The DXGI factory of the Direct3D stand-in, its adapters and its swap chains.
#include "platform/d3d/dxgi_factory.h"

#include "platform/d3d/d3d_objects.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"

namespace haldor::d3d {

namespace {

class SwapChain final : public ComObject<IDXGISwapChain> {
public:
    SwapChain(HWND window, const D3D11_TEXTURE2D_DESC& desc)
        : m_window(window), m_buffer(new Texture(desc, nullptr)) {}

    HRESULT Present(UINT, UINT) override {
        UINT width = 0;
        UINT height = 0;
        std::vector<std::uint32_t> pixels;
        m_buffer->Read(&width, &height, &pixels);
        if (!PresentToWindowSurface(m_window, pixels.data(), static_cast<int>(width),
                                    static_cast<int>(height), static_cast<int>(width) * 4)) {
            return DXGI_ERROR_INVALID_CALL;
        }
        LockedGraphicsState()->presents++;
        return S_OK;
    }

    HRESULT GetBuffer(UINT buffer, REFIID riid, void** surface) override {
        if (surface == nullptr) {
            return E_POINTER;
        }
        *surface = nullptr;
        return buffer == 0 ? m_buffer->QueryInterface(riid, surface) : DXGI_ERROR_INVALID_CALL;
    }

    HRESULT ResizeBuffers(UINT, UINT width, UINT height, DXGI_FORMAT, UINT) override {
        if (width == 0 || height == 0) {
            RECT client{};
            GetClientRect(m_window, &client);
            width = width != 0 ? width : static_cast<UINT>(client.right);
            height = height != 0 ? height : static_cast<UINT>(client.bottom);
        }
        if (width == 0 || height == 0) {
            return DXGI_ERROR_INVALID_CALL;
        }
        m_buffer->Resize(width, height);
        return S_OK;
    }

private:
    HWND m_window;
    ComPtr<Texture> m_buffer;
};

class Factory final : public ComObject<IDXGIFactory2> {
public:
    explicit Factory(std::uint64_t generation) : m_generation(generation) {}

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && riid == uuidof<IDXGIFactory1>()) {
            return HandOut<IDXGIFactory1>(this, reinterpret_cast<IDXGIFactory1**>(out));
        }
        if (out != nullptr && riid == uuidof<IDXGIFactory>()) {
            return HandOut<IDXGIFactory>(this, reinterpret_cast<IDXGIFactory**>(out));
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }

    HRESULT EnumAdapters1(UINT index, IDXGIAdapter1** adapter) override {
        if (adapter == nullptr) {
            return E_POINTER;
        }
        *adapter = nullptr;
        if (index >= LockedGraphicsState()->adapterCount) {
            return DXGI_ERROR_NOT_FOUND;
        }
        return HandOut<IDXGIAdapter1>(new Adapter(this, index), adapter);
    }

    BOOL IsCurrent() override { return LockedGraphicsState()->generation == m_generation; }

    HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc,
                            IDXGISwapChain** swapChain) override {
        if (device == nullptr || desc == nullptr || swapChain == nullptr) {
            return E_INVALIDARG;
        }
        *swapChain = nullptr;
        if (!IsWindow(desc->OutputWindow) || desc->BufferCount < 1 ||
            desc->BufferDesc.Format != DXGI_FORMAT_B8G8R8A8_UNORM) {
            return DXGI_ERROR_INVALID_CALL;
        }
        D3D11_TEXTURE2D_DESC buffer{};
        buffer.Width = desc->BufferDesc.Width;
        buffer.Height = desc->BufferDesc.Height;
        buffer.MipLevels = 1;
        buffer.ArraySize = 1;
        buffer.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        buffer.SampleDesc.Count = 1;
        buffer.BindFlags = D3D11_BIND_RENDER_TARGET;
        LockedGraphicsState()->swapChainsCreated++;
        return HandOut<IDXGISwapChain>(new SwapChain(desc->OutputWindow, buffer), swapChain);
    }

private:
    std::uint64_t m_generation;
};

HRESULT MakeFactory(REFIID riid, void** factory) {
    if (factory == nullptr) {
        return E_POINTER;
    }
    *factory = nullptr;
    std::uint64_t generation = 0;
    {
        LockedGraphicsState state;
        state->factoriesCreated++;
        generation = state->generation;
    }
    ComPtr<Factory> made(new Factory(generation));
    return made->QueryInterface(riid, factory);
}

}  // namespace

}  // namespace haldor::d3d

namespace system_stand_ins {

HRESULT CreateDXGIFactory1(REFIID riid, void** factory) {
    return haldor::d3d::MakeFactory(riid, factory);
}

HRESULT CreateDXGIFactory2(UINT, REFIID riid, void** factory) {
    return haldor::d3d::MakeFactory(riid, factory);
}

}  // namespace system_stand_ins
