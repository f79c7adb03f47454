// The Direct3D stand-in's device and its immediate context, which draws the one quad.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/d3d/d3d_compiler.h"
#include "platform/d3d/d3d_objects.h"
#include "platform/d3d/shared_texture_table.h"

namespace haldor::d3d {

namespace {

template <class Interface>
class PlainObject final : public ComObject<Interface> {};

struct Vertex {
    float x, y, u, v;
};
constexpr UINT kQuadVertices = 4;

class Context final : public ComObject<ID3D11DeviceContext> {
public:
    void ClearState() override {
        m_target.Reset();
        m_texture.Reset();
        m_vertices.Reset();
        m_layout.Reset();
        m_vertexShader.Reset();
        m_pixelShader.Reset();
        m_viewport = {};
        m_stride = 0;
        m_offset = 0;
        m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    }
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, void*) override {
        m_target = count > 0 && views != nullptr ? views[0] : nullptr;
    }
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override {
        m_viewport = count > 0 && viewports != nullptr ? viewports[0] : D3D11_VIEWPORT{};
    }
    void IASetVertexBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers,
                            const UINT* strides, const UINT* offsets) override {
        if (slot == 0 && count > 0 && buffers != nullptr && strides != nullptr &&
            offsets != nullptr) {
            m_vertices = buffers[0];
            m_stride = strides[0];
            m_offset = offsets[0];
        }
    }
    void IASetInputLayout(ID3D11InputLayout* layout) override { m_layout = layout; }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override {
        m_topology = topology;
    }
    void VSSetShader(ID3D11VertexShader* shader, void*, UINT) override { m_vertexShader = shader; }
    void PSSetShader(ID3D11PixelShader* shader, void*, UINT) override { m_pixelShader = shader; }
    void PSSetShaderResources(UINT slot, UINT count,
                              ID3D11ShaderResourceView* const* views) override {
        if (slot == 0 && count > 0 && views != nullptr) {
            m_texture = views[0];
        }
    }
    void Draw(UINT count, UINT start) override;
    void Flush() override {}

private:
    // The four vertices of the bound buffer, when the state draws a textured quad.
    bool ReadQuad(Vertex (&quad)[kQuadVertices]) const;

    ComPtr<ID3D11RenderTargetView> m_target;
    ComPtr<ID3D11ShaderResourceView> m_texture;
    ComPtr<ID3D11Buffer> m_vertices;
    ComPtr<ID3D11InputLayout> m_layout;
    ComPtr<ID3D11VertexShader> m_vertexShader;
    ComPtr<ID3D11PixelShader> m_pixelShader;
    D3D11_VIEWPORT m_viewport{};
    UINT m_stride = 0;
    UINT m_offset = 0;
    D3D11_PRIMITIVE_TOPOLOGY m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
};

bool Context::ReadQuad(Vertex (&quad)[kQuadVertices]) const {
    auto* buffer = dynamic_cast<Buffer*>(m_vertices.Get());
    if (buffer == nullptr || m_stride < sizeof(Vertex) || !m_layout || !m_vertexShader ||
        !m_pixelShader || m_topology != D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP) {
        return false;
    }
    const std::vector<BYTE>& bytes = buffer->Bytes();
    if (m_offset > bytes.size() || (bytes.size() - m_offset) / m_stride < kQuadVertices) {
        return false;
    }
    for (UINT i = 0; i < kQuadVertices; ++i) {
        std::memcpy(&quad[i], bytes.data() + m_offset + std::size_t{i} * m_stride, sizeof(Vertex));
    }
    return true;
}

// The texture coordinate along one axis as a linear function of the position, from two vertices
// that differ there; the quad's corners give both axes.
struct AxisMap {
    float low = 0, high = 0;       // the quad's extent in clip space
    float atLow = 0, perUnit = 0;  // the coordinate at `low` and its slope
    bool Fit(float p0, float t0, float p1, float t1) {
        if (p0 == p1) {
            return false;
        }
        low = std::min(p0, p1);
        high = std::max(p0, p1);
        perUnit = (t1 - t0) / (p1 - p0);
        atLow = t0 + (low - p0) * perUnit;
        return true;
    }
    float At(float p) const { return atLow + (p - low) * perUnit; }
};

void Context::Draw(UINT count, UINT start) {
    Vertex quad[kQuadVertices];
    auto* target = m_target ? dynamic_cast<RenderTargetView*>(m_target.Get()) : nullptr;
    auto* source = m_texture ? dynamic_cast<ShaderResourceView*>(m_texture.Get()) : nullptr;
    if (count != kQuadVertices || start != 0 || target == nullptr || source == nullptr ||
        !ReadQuad(quad)) {
        return;
    }
    AxisMap across;
    AxisMap down;
    // Strip order: the first vertex and the one beside it differ in x, the first and the third
    // in y.
    if (!across.Fit(quad[0].x, quad[0].u, quad[1].x, quad[1].u) ||
        !down.Fit(quad[0].y, quad[0].v, quad[2].y, quad[2].v)) {
        return;
    }
    UINT textureWidth = 0;
    UINT textureHeight = 0;
    std::vector<std::uint32_t> texels;
    std::vector<std::uint32_t>* pixels = target->Viewed()->Pixels();
    if (pixels == nullptr || !source->Viewed()->Read(&textureWidth, &textureHeight, &texels) ||
        textureWidth == 0 || textureHeight == 0) {
        return;
    }
    D3D11_TEXTURE2D_DESC targetDesc{};
    target->Viewed()->GetDesc(&targetDesc);
    const int left = std::max(0, static_cast<int>(m_viewport.TopLeftX));
    const int top = std::max(0, static_cast<int>(m_viewport.TopLeftY));
    const int right = std::min(static_cast<int>(targetDesc.Width),
                               static_cast<int>(m_viewport.TopLeftX + m_viewport.Width));
    const int bottom = std::min(static_cast<int>(targetDesc.Height),
                                static_cast<int>(m_viewport.TopLeftY + m_viewport.Height));
    for (int py = top; py < bottom; ++py) {
        // Pixel centres in clip space: y runs up, so the viewport's top row is +1.
        const float y = 1.0f - 2.0f * (py + 0.5f - m_viewport.TopLeftY) / m_viewport.Height;
        if (y < down.low || y > down.high) {
            continue;
        }
        const float v = down.At(y);
        const auto ty = static_cast<UINT>(
            std::clamp(std::floor(v * textureHeight), 0.0f, textureHeight - 1.0f));
        for (int px = left; px < right; ++px) {
            const float x = 2.0f * (px + 0.5f - m_viewport.TopLeftX) / m_viewport.Width - 1.0f;
            if (x < across.low || x > across.high) {
                continue;
            }
            const auto tx = static_cast<UINT>(
                std::clamp(std::floor(across.At(x) * textureWidth), 0.0f, textureWidth - 1.0f));
            (*pixels)[static_cast<std::size_t>(py) * targetDesc.Width + px] =
                texels[static_cast<std::size_t>(ty) * textureWidth + tx];
        }
    }
}

class Device final : public ComObject<ID3D11Device, IDXGIDevice> {
public:
    Device(IDXGIAdapter* adapter, std::uint64_t generation)
        : m_adapter(adapter), m_context(new Context()), m_generation(generation) {}

    HRESULT GetAdapter(IDXGIAdapter** adapter) override {
        if (adapter == nullptr) {
            return E_POINTER;
        }
        return HandOut<IDXGIAdapter>(m_adapter.Get(), adapter);
    }

    HRESULT GetDeviceRemovedReason() override {
        return LockedGraphicsState()->generation != m_generation ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
    }

    void GetImmediateContext(ID3D11DeviceContext** context) override {
        if (context != nullptr) {
            HandOut<ID3D11DeviceContext>(m_context.Get(), context);
        }
    }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                         ID3D11Buffer** buffer) override {
        if (desc == nullptr || buffer == nullptr) {
            return E_INVALIDARG;
        }
        *buffer = nullptr;
        if (HRESULT hr = GetDeviceRemovedReason(); FAILED(hr)) {
            return hr;
        }
        if (desc->Usage == D3D11_USAGE_IMMUTABLE &&
            (initial == nullptr || initial->pSysMem == nullptr)) {
            return E_INVALIDARG;
        }
        std::vector<BYTE> bytes(desc->ByteWidth, 0);
        if (initial != nullptr && initial->pSysMem != nullptr) {
            std::memcpy(bytes.data(), initial->pSysMem, bytes.size());
        }
        return HandOut<ID3D11Buffer>(new Buffer(std::move(bytes)), buffer);
    }

    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA*,
                            ID3D11Texture2D** texture) override {
        if (desc == nullptr || texture == nullptr) {
            return E_INVALIDARG;
        }
        *texture = nullptr;
        if (HRESULT hr = GetDeviceRemovedReason(); FAILED(hr)) {
            return hr;
        }
        if (desc->Width == 0 || desc->Height == 0 || desc->Width > kMaxSide ||
            desc->Height > kMaxSide || desc->MipLevels != 1 || desc->ArraySize != 1 ||
            desc->Format != DXGI_FORMAT_B8G8R8A8_UNORM || desc->SampleDesc.Count != 1) {
            return E_INVALIDARG;
        }
        LockedGraphicsState()->texturesCreated++;
        return HandOut<ID3D11Texture2D>(new Texture(*desc, nullptr), texture);
    }

    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const void*,
                                     ID3D11ShaderResourceView** view) override {
        return CreateView<ShaderResourceView>(resource, view);
    }

    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const void*,
                                   ID3D11RenderTargetView** view) override {
        auto* texture = dynamic_cast<Texture*>(resource);
        if (texture != nullptr && texture->Pixels() == nullptr) {
            return E_INVALIDARG;  // a shared texture is the browser's to draw into
        }
        return CreateView<RenderTargetView>(resource, view);
    }

    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
                              const void* code, SIZE_T length,
                              ID3D11InputLayout** layout) override {
        if (elements == nullptr || layout == nullptr || count == 0) {
            return E_INVALIDARG;
        }
        *layout = nullptr;
        if (HRESULT hr = GetDeviceRemovedReason(); FAILED(hr)) {
            return hr;
        }
        if (std::string_view(CompiledShaderProfile(code, length)) != "vs_4_0") {
            return E_INVALIDARG;
        }
        return HandOut<ID3D11InputLayout>(new PlainObject<ID3D11InputLayout>(), layout);
    }

    HRESULT CreateVertexShader(const void* code, SIZE_T length, void*,
                               ID3D11VertexShader** shader) override {
        return CreateShader<ID3D11VertexShader>(code, length, "vs_4_0", shader);
    }

    HRESULT CreatePixelShader(const void* code, SIZE_T length, void*,
                              ID3D11PixelShader** shader) override {
        return CreateShader<ID3D11PixelShader>(code, length, "ps_4_0", shader);
    }

    HRESULT OpenSharedResource(HANDLE handle, REFIID riid, void** resource) override {
        if (resource == nullptr) {
            return E_POINTER;
        }
        *resource = nullptr;
        if (HRESULT hr = GetDeviceRemovedReason(); FAILED(hr)) {
            return hr;
        }
        LockedGraphicsState()->sharedOpens++;
        if (!SharedTextures().Contains(handle)) {
            return E_INVALIDARG;
        }
        D3D11_TEXTURE2D_DESC desc{};
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.SampleDesc.Count = 1;
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
        ComPtr<Texture> texture(new Texture(desc, handle));
        return texture->QueryInterface(riid, resource);
    }

private:
    // Textures as large as the platform's bitmaps, so a bad size cannot ask for absurd memory.
    static constexpr UINT kMaxSide = 16384;

    template <class View, class Interface>
    HRESULT CreateView(ID3D11Resource* resource, Interface** view) {
        if (view == nullptr) {
            return E_INVALIDARG;
        }
        *view = nullptr;
        if (HRESULT hr = GetDeviceRemovedReason(); FAILED(hr)) {
            return hr;
        }
        auto* texture = dynamic_cast<Texture*>(resource);
        if (texture == nullptr) {
            return E_INVALIDARG;
        }
        return HandOut<Interface>(new View(texture), view);
    }

    template <class Interface>
    HRESULT CreateShader(const void* code, SIZE_T length, std::string_view profile,
                         Interface** shader) {
        if (shader == nullptr) {
            return E_INVALIDARG;
        }
        *shader = nullptr;
        if (HRESULT hr = GetDeviceRemovedReason(); FAILED(hr)) {
            return hr;
        }
        if (std::string_view(CompiledShaderProfile(code, length)) != profile) {
            return E_INVALIDARG;
        }
        return HandOut<Interface>(new PlainObject<Interface>(), shader);
    }

    ComPtr<IDXGIAdapter> m_adapter;
    ComPtr<Context> m_context;
    std::uint64_t m_generation;
};

}  // namespace

}  // namespace haldor::d3d

HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE, HMODULE, UINT,
                          const D3D_FEATURE_LEVEL*, UINT, UINT, ID3D11Device** device,
                          D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context) {
    using namespace haldor::d3d;
    if (device != nullptr) {
        *device = nullptr;
    }
    if (context != nullptr) {
        *context = nullptr;
    }
    auto* simulated = dynamic_cast<Adapter*>(adapter);
    if (simulated == nullptr) {
        return E_INVALIDARG;
    }
    std::uint64_t generation = 0;
    {
        LockedGraphicsState state;
        const UINT index = simulated->Index();
        if (index < state->adapterRefusesDevices.size() && state->adapterRefusesDevices[index]) {
            return DXGI_ERROR_DEVICE_REMOVED;
        }
        state->devicesCreated++;
        generation = state->generation;
    }
    ComPtr<Device> made(new Device(adapter, generation));
    if (level != nullptr) {
        *level = D3D_FEATURE_LEVEL_11_0;
    }
    if (context != nullptr) {
        made->GetImmediateContext(context);
    }
    if (device != nullptr) {
        HandOut<ID3D11Device>(made.Get(), device);
    }
    return S_OK;
}
