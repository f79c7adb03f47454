// A windowless browser's accelerated frames: the shared texture the browser painted is drawn as
// one quad into the window, through a GDI-compatible texture for a layered window or a swap
// chain for any other. Device, shaders, buffers and textures are kept across frames.
#include <cstring>
#include <string_view>

#include "common/util/debug_log.h"
#include "htmlui/cef_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/module/modules.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"

namespace {

// The quad passes its position through and samples the shared texture at its coordinate.
constexpr std::string_view kQuadShaders = R"(
Texture2D frame : register(t0);
SamplerState frameSampler : register(s0);
struct VertexIn { float2 position : POSITION; float2 uv : TEXCOORD; };
struct PixelIn { float4 position : SV_POSITION; float2 uv : TEXCOORD; };
PixelIn BasicVS(VertexIn input) {
    PixelIn output;
    output.position = float4(input.position, 0.0f, 1.0f);
    output.uv = input.uv;
    return output;
}
float4 BasicPS(PixelIn input) : SV_TARGET {
    return frame.Sample(frameSampler, input.uv);
}
)";

struct QuadVertex {
    float x, y, u, v;
};
// The top of the window samples v = 1: the browser's shared texture holds its picture bottom
// row first.
constexpr QuadVertex kQuad[] = {
    {-1.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, 0.0f, 0.0f},
    {1.0f, -1.0f, 1.0f, 0.0f},
};
static_assert(sizeof(kQuad) == 64);

HRESULT CompileShader(const char* entry, const char* profile, ComPtr<ID3DBlob>& code) {
    ComPtr<ID3DBlob> errors;
    HRESULT hr = D3DCompile(kQuadShaders.data(), kQuadShaders.size(), nullptr, nullptr, nullptr,
                            entry, profile, D3DCOMPILE_OPTIMIZATION_LEVEL2, 0, code.GetAddressOf(),
                            errors.GetAddressOf());
    if (FAILED(hr) && errors) {
        WriteDebugLog(static_cast<const char*>(errors->GetBufferPointer()));
    }
    return hr;
}

}  // namespace

HRESULT CCefDialog::CompileShadersOnce() {
    HRESULT hr = S_OK;
    if (!m_vertexShaderCode) {
        hr = CompileShader("BasicVS", "vs_4_0", m_vertexShaderCode);
    }
    if (SUCCEEDED(hr) && !m_pixelShaderCode) {
        hr = CompileShader("BasicPS", "ps_4_0", m_pixelShaderCode);
    }
    return hr;
}

HRESULT CCefDialog::LoadGraphicsLibraryOnce() {
    if (m_graphicsLibrary == nullptr) {
        m_graphicsLibrary = LoadLibraryW(u"dxgi.dll");
        if (m_graphicsLibrary == nullptr) {
            return HRESULT_FROM_WIN32(GetLastError());
        }
    }
    return S_OK;
}

HRESULT CCefDialog::CreateFactoryOnce() {
    if (m_factory) {
        return S_OK;
    }
    if (auto create2 = reinterpret_cast<CreateDXGIFactory2Function>(
            GetProcAddress(m_graphicsLibrary, "CreateDXGIFactory2"))) {
        ComPtr<IDXGIFactory2> factory;
        HRESULT hr =
            create2(0, uuidof<IDXGIFactory2>(), reinterpret_cast<void**>(factory.GetAddressOf()));
        if (FAILED(hr)) {
            return hr;
        }
        return factory.As(&m_factory);
    }
    if (auto create1 = reinterpret_cast<CreateDXGIFactory1Function>(
            GetProcAddress(m_graphicsLibrary, "CreateDXGIFactory1"))) {
        return create1(uuidof<IDXGIFactory1>(), reinterpret_cast<void**>(m_factory.GetAddressOf()));
    }
    return E_FAIL;
}

HRESULT CCefDialog::OpenSharedTextureOnDevice(HANDLE sharedHandle) {
    ComPtr<ID3D11Texture2D> texture;
    HRESULT hr = m_accelerated.device->OpenSharedResource(
        sharedHandle, uuidof<ID3D11Texture2D>(), reinterpret_cast<void**>(texture.GetAddressOf()));
    if (SUCCEEDED(hr)) {
        m_accelerated.sharedTexture = std::move(texture);
        m_accelerated.sharedHandle = sharedHandle;
    }
    return hr;
}

HRESULT CCefDialog::CreateDeviceWithSharedTexture(HANDLE sharedHandle) {
    HRESULT hr = DXGI_ERROR_NOT_FOUND;
    for (UINT index = 0;; ++index) {
        ComPtr<IDXGIAdapter1> adapter;
        if (m_factory->EnumAdapters1(index, adapter.GetAddressOf()) == DXGI_ERROR_NOT_FOUND) {
            return hr;
        }
        ComPtr<ID3D11Device> device;
        hr = D3D11CreateDevice(adapter.Get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr,
                               D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                               device.GetAddressOf(), nullptr, nullptr);
        if (FAILED(hr)) {
            continue;
        }
        m_accelerated.device = std::move(device);
        hr = OpenSharedTextureOnDevice(sharedHandle);
        if (SUCCEEDED(hr)) {
            return hr;
        }
        m_accelerated.device.Reset();
    }
}

HRESULT CCefDialog::CreateTargetOnce(const D3D11_TEXTURE2D_DESC& size) {
    if (GetExStyle() & WS_EX_LAYERED) {
        if (m_accelerated.gdiTexture) {
            D3D11_TEXTURE2D_DESC made{};
            m_accelerated.gdiTexture->GetDesc(&made);
            if (made.Width == size.Width && made.Height == size.Height) {
                return S_OK;
            }
            // The browser painted the same texture at a new size.
            m_accelerated.gdiTexture.Reset();
        }
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = size.Width;
        desc.Height = size.Height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.SampleDesc.Count = 1;
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        desc.MiscFlags = D3D11_RESOURCE_MISC_GDI_COMPATIBLE;
        return m_accelerated.device->CreateTexture2D(&desc, nullptr,
                                                     m_accelerated.gdiTexture.GetAddressOf());
    }
    if (m_accelerated.swapChain) {
        // The page may have been resized since the swap chain was made: its buffer follows the
        // texture, or the frame would be cut or stretched.
        if (m_accelerated.swapChainWidth == size.Width &&
            m_accelerated.swapChainHeight == size.Height) {
            return S_OK;
        }
        HRESULT hr = m_accelerated.swapChain->ResizeBuffers(1, size.Width, size.Height,
                                                            DXGI_FORMAT_B8G8R8A8_UNORM, 0);
        if (SUCCEEDED(hr)) {
            m_accelerated.swapChainWidth = size.Width;
            m_accelerated.swapChainHeight = size.Height;
        }
        return hr;
    }
    ComPtr<IDXGIDevice> dxgiDevice;
    ComPtr<IDXGIAdapter> adapter;
    ComPtr<IDXGIFactory> factory;
    HRESULT hr = m_accelerated.device.As(&dxgiDevice);
    if (SUCCEEDED(hr)) {
        hr = dxgiDevice->GetAdapter(adapter.GetAddressOf());
    }
    if (SUCCEEDED(hr)) {
        hr = adapter->GetParent(uuidof<IDXGIFactory>(),
                                reinterpret_cast<void**>(factory.GetAddressOf()));
    }
    if (FAILED(hr)) {
        return hr;
    }
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = size.Width;
    desc.BufferDesc.Height = size.Height;
    desc.BufferDesc.RefreshRate = {0, 0};
    desc.BufferDesc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = m_hWnd;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    hr = factory->CreateSwapChain(m_accelerated.device.Get(), &desc,
                                  m_accelerated.swapChain.GetAddressOf());
    if (SUCCEEDED(hr)) {
        m_accelerated.swapChainWidth = size.Width;
        m_accelerated.swapChainHeight = size.Height;
    }
    return hr;
}

HRESULT CCefDialog::CreateQuadOnce() {
    ID3D11Device* device = m_accelerated.device.Get();
    HRESULT hr = S_OK;
    if (!m_accelerated.vertexBuffer) {
        D3D11_BUFFER_DESC desc{};
        desc.ByteWidth = sizeof(kQuad);
        desc.Usage = D3D11_USAGE_IMMUTABLE;
        desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        D3D11_SUBRESOURCE_DATA data{kQuad, 0, 0};
        hr = device->CreateBuffer(&desc, &data, m_accelerated.vertexBuffer.GetAddressOf());
    }
    if (SUCCEEDED(hr) && !m_accelerated.vertexShader) {
        hr = device->CreateVertexShader(m_vertexShaderCode->GetBufferPointer(),
                                        m_vertexShaderCode->GetBufferSize(), nullptr,
                                        m_accelerated.vertexShader.GetAddressOf());
    }
    if (SUCCEEDED(hr) && !m_accelerated.pixelShader) {
        hr = device->CreatePixelShader(m_pixelShaderCode->GetBufferPointer(),
                                       m_pixelShaderCode->GetBufferSize(), nullptr,
                                       m_accelerated.pixelShader.GetAddressOf());
    }
    if (SUCCEEDED(hr) && !m_accelerated.inputLayout) {
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
             D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
             D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        hr = device->CreateInputLayout(elements, 2, m_vertexShaderCode->GetBufferPointer(),
                                       m_vertexShaderCode->GetBufferSize(),
                                       m_accelerated.inputLayout.GetAddressOf());
    }
    return hr;
}

HRESULT CCefDialog::DrawQuad(const D3D11_TEXTURE2D_DESC& size) {
    ID3D11Device* device = m_accelerated.device.Get();
    ComPtr<ID3D11Texture2D> target = m_accelerated.gdiTexture;
    HRESULT hr = S_OK;
    if (!target) {
        hr = m_accelerated.swapChain->GetBuffer(0, uuidof<ID3D11Texture2D>(),
                                                reinterpret_cast<void**>(target.GetAddressOf()));
    }
    ComPtr<ID3D11RenderTargetView> targetView;
    ComPtr<ID3D11ShaderResourceView> textureView;
    if (SUCCEEDED(hr)) {
        hr = device->CreateRenderTargetView(target.Get(), nullptr, targetView.GetAddressOf());
    }
    if (SUCCEEDED(hr)) {
        hr = device->CreateShaderResourceView(m_accelerated.sharedTexture.Get(), nullptr,
                                              textureView.GetAddressOf());
    }
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<ID3D11DeviceContext> context;
    device->GetImmediateContext(context.GetAddressOf());
    context->ClearState();
    ID3D11RenderTargetView* targets[] = {targetView.Get()};
    context->OMSetRenderTargets(1, targets, nullptr);
    const D3D11_VIEWPORT viewport{
        0.0f, 0.0f, static_cast<float>(size.Width), static_cast<float>(size.Height), 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);
    ID3D11Buffer* buffers[] = {m_accelerated.vertexBuffer.Get()};
    const UINT stride = sizeof(QuadVertex);
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    context->IASetInputLayout(m_accelerated.inputLayout.Get());
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context->VSSetShader(m_accelerated.vertexShader.Get(), nullptr, 0);
    context->PSSetShader(m_accelerated.pixelShader.Get(), nullptr, 0);
    ID3D11ShaderResourceView* textures[] = {textureView.Get()};
    context->PSSetShaderResources(0, 1, textures);
    context->Draw(4, 0);
    context->Flush();
    // The views go with this frame; the context must not keep them alive.
    context->ClearState();
    return S_OK;
}

HRESULT CCefDialog::ShowDrawnFrame(const D3D11_TEXTURE2D_DESC& size) {
    if (!m_accelerated.gdiTexture) {
        return m_accelerated.swapChain->Present(0, 0);
    }
    ComPtr<IDXGISurface1> surface;
    HRESULT hr = m_accelerated.gdiTexture.As(&surface);
    HDC textureDc = nullptr;
    if (SUCCEEDED(hr)) {
        hr = surface->GetDC(FALSE, &textureDc);
    }
    if (FAILED(hr)) {
        return hr;
    }
    HDC screen = GetDC(nullptr);
    // The render texture has the shared texture's size, which is all it can give; the size the
    // frame was announced with may differ while the page is being resized.
    SIZE frameSize{static_cast<LONG>(size.Width), static_cast<LONG>(size.Height)};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(m_hWnd, screen, nullptr, &frameSize, textureDc, &origin, 0, &blend,
                        ULW_ALPHA);
    ReleaseDC(nullptr, screen);
    return surface->ReleaseDC(nullptr);
}

HRESULT CCefDialog::OnPaintAccelerated(HANDLE sharedHandle, LONG, LONG width, LONG height) {
    if (width < 1 || height < 1) {
        return S_OK;
    }
    HRESULT hr = CompileShadersOnce();
    if (FAILED(hr)) {
        return hr;
    }
    hr = LoadGraphicsLibraryOnce();
    if (FAILED(hr)) {
        return hr;
    }
    if (m_accelerated.device && FAILED(m_accelerated.device->GetDeviceRemovedReason())) {
        m_accelerated.Drop();
    }
    if (sharedHandle != m_accelerated.sharedHandle || !m_accelerated.sharedTexture) {
        m_accelerated.DropSharedTexture();
        if (m_accelerated.device && FAILED(OpenSharedTextureOnDevice(sharedHandle))) {
            m_accelerated.Drop();
            if (m_factory && !m_factory->IsCurrent()) {
                m_factory.Reset();
            }
        }
    }
    hr = CreateFactoryOnce();
    if (FAILED(hr)) {
        return hr;
    }
    if (!m_accelerated.device) {
        hr = CreateDeviceWithSharedTexture(sharedHandle);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (!m_accelerated.sharedTexture) {
        return E_UNEXPECTED;
    }
    D3D11_TEXTURE2D_DESC size{};
    m_accelerated.sharedTexture->GetDesc(&size);
    if (size.Width == 0 || size.Height == 0) {
        return S_OK;  // nothing painted into it yet
    }
    hr = CreateTargetOnce(size);
    if (SUCCEEDED(hr)) {
        hr = CreateQuadOnce();
    }
    if (SUCCEEDED(hr)) {
        hr = DrawQuad(size);
    }
    if (SUCCEEDED(hr)) {
        hr = ShowDrawnFrame(size);
    }
    return hr;
}
