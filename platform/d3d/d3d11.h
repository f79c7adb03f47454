// Direct3D 11 and DXGI, as far as a windowless browser's shared-texture frames are drawn into a
// window: a factory with its adapters, a device that opens shared textures, makes textures,
// views, a vertex buffer, shaders and an input layout, an immediate context that draws one
// textured quad, a GDI-compatible surface and a swap chain presenting into a window.
//
// Simulated: there is no GPU. Textures are BGRA buffers in process memory; a shared texture is
// one of the shared-texture table (shared_texture_table.h), read when it is drawn, so frames the
// browser paints into it later show through the same opened texture, as on a real device. Rows
// lie in memory in texture order: texture coordinate v = 0 is the first row. The draw samples
// the nearest texel. Shaders are not run: the quad's texture is what the bound pixel shader
// would sample. A swap chain presents into the window's surface (window_surface.h).
// d3d_testing.h removes devices and counts what was made.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/unknown.h"
#include "platform/gdi/gdi_objects.h"

constexpr HRESULT DXGI_ERROR_INVALID_CALL = MakeHresult(0x887A0001);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = MakeHresult(0x887A0002);

enum DXGI_FORMAT : UINT {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87
};
enum D3D_DRIVER_TYPE : UINT { D3D_DRIVER_TYPE_UNKNOWN = 0, D3D_DRIVER_TYPE_HARDWARE = 1 };
enum D3D_FEATURE_LEVEL : UINT { D3D_FEATURE_LEVEL_11_0 = 0xB000 };
enum D3D11_USAGE : UINT { D3D11_USAGE_DEFAULT = 0, D3D11_USAGE_IMMUTABLE = 1 };
enum D3D11_PRIMITIVE_TOPOLOGY : UINT {
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5
};
enum DXGI_SWAP_EFFECT : UINT { DXGI_SWAP_EFFECT_DISCARD = 0 };

constexpr UINT D3D11_CREATE_DEVICE_BGRA_SUPPORT = 0x20;
constexpr UINT D3D11_SDK_VERSION = 7;
constexpr UINT D3D11_BIND_VERTEX_BUFFER = 0x1;
constexpr UINT D3D11_BIND_SHADER_RESOURCE = 0x8;
constexpr UINT D3D11_BIND_RENDER_TARGET = 0x20;
constexpr UINT D3D11_RESOURCE_MISC_GDI_COMPATIBLE = 0x200;
constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFF;
constexpr UINT D3D11_INPUT_PER_VERTEX_DATA = 0;
constexpr UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;

struct DXGI_SAMPLE_DESC {
    UINT Count;
    UINT Quality;
};

struct D3D11_TEXTURE2D_DESC {
    UINT Width;
    UINT Height;
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D11_BUFFER_DESC {
    UINT ByteWidth;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
    UINT StructureByteStride;
};

struct D3D11_SUBRESOURCE_DATA {
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
};

struct D3D11_INPUT_ELEMENT_DESC {
    const char* SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    UINT InputSlotClass;
    UINT InstanceDataStepRate;
};

struct D3D11_VIEWPORT {
    float TopLeftX;
    float TopLeftY;
    float Width;
    float Height;
    float MinDepth;
    float MaxDepth;
};

struct DXGI_RATIONAL {
    UINT Numerator;
    UINT Denominator;
};

struct DXGI_MODE_DESC {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    UINT ScanlineOrdering;
    UINT Scaling;
};

struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};

// ---- DXGI ----

struct IDXGIAdapter : IUnknown {
    static constexpr InterfaceId<IDXGIAdapter> iid{
        {0x2411E7E1, 0x12AC, 0x4CCF, {0xBD, 0x14, 0x97, 0x98, 0xE8, 0x53, 0x4D, 0xC0}}};
    // The factory that enumerated the adapter.
    virtual HRESULT GetParent(REFIID riid, void** parent) = 0;

protected:
    ~IDXGIAdapter() = default;
};

struct IDXGIAdapter1 : IDXGIAdapter {
    static constexpr InterfaceId<IDXGIAdapter1> iid{
        {0x29038F61, 0x3839, 0x4626, {0x91, 0xFD, 0x08, 0x68, 0x79, 0x01, 0x1A, 0x05}}};

protected:
    ~IDXGIAdapter1() = default;
};

struct IDXGISwapChain : IUnknown {
    static constexpr InterfaceId<IDXGISwapChain> iid{
        {0x310D36A0, 0xD2E7, 0x4C0A, {0xAA, 0x04, 0x6A, 0x9D, 0x23, 0xB8, 0x88, 0x6A}}};
    // Shows buffer 0 in the window.
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
    // Buffer 0 as an ID3D11Texture2D.
    virtual HRESULT GetBuffer(UINT buffer, REFIID riid, void** surface) = 0;
    // New buffers of the size; DXGI_ERROR_INVALID_CALL while a view of a buffer is held.
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format,
                                  UINT flags) = 0;

protected:
    ~IDXGISwapChain() = default;
};

struct IDXGIFactory : IUnknown {
    static constexpr InterfaceId<IDXGIFactory> iid{
        {0x7B7166EC, 0x21C7, 0x44AE, {0xB2, 0x1A, 0xC9, 0xAE, 0x32, 0x1A, 0xE3, 0x69}}};
    // A swap chain for `desc->OutputWindow`, drawn by `device`.
    virtual HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc,
                                    IDXGISwapChain** swapChain) = 0;

protected:
    ~IDXGIFactory() = default;
};

struct IDXGIFactory1 : IDXGIFactory {
    static constexpr InterfaceId<IDXGIFactory1> iid{
        {0x770AAE78, 0xF26F, 0x4DBA, {0xA8, 0x29, 0x25, 0x3C, 0x83, 0xD1, 0xB3, 0x87}}};
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    virtual HRESULT EnumAdapters1(UINT index, IDXGIAdapter1** adapter) = 0;
    // False once the adapters changed after the factory was made (a device was removed).
    virtual BOOL IsCurrent() = 0;

protected:
    ~IDXGIFactory1() = default;
};

struct IDXGIFactory2 : IDXGIFactory1 {
    static constexpr InterfaceId<IDXGIFactory2> iid{
        {0x50C83A1C, 0xE072, 0x4C48, {0x87, 0xB0, 0x36, 0x30, 0xFA, 0x36, 0xA6, 0xD0}}};

protected:
    ~IDXGIFactory2() = default;
};

struct IDXGIDevice : IUnknown {
    static constexpr InterfaceId<IDXGIDevice> iid{
        {0x54EC77FA, 0x1377, 0x44E6, {0x8C, 0x32, 0x88, 0xFD, 0x5F, 0x44, 0xC8, 0x4C}}};
    virtual HRESULT GetAdapter(IDXGIAdapter** adapter) = 0;

protected:
    ~IDXGIDevice() = default;
};

// A GDI-compatible texture's pixels as a device context.
struct IDXGISurface1 : IUnknown {
    static constexpr InterfaceId<IDXGISurface1> iid{
        {0x4AE63092, 0x6327, 0x4C1B, {0x80, 0xAE, 0xBF, 0xE1, 0x2E, 0xA3, 0x2B, 0x86}}};
    // A memory DC holding a 32-bit DIB with the texture's pixels; DXGI_ERROR_INVALID_CALL for a
    // texture made without D3D11_RESOURCE_MISC_GDI_COMPATIBLE or one already taken.
    virtual HRESULT GetDC(BOOL discard, HDC* dc) = 0;
    // Gives the DC back, keeping what was drawn into it.
    virtual HRESULT ReleaseDC(RECT* dirty) = 0;

protected:
    ~IDXGISurface1() = default;
};

// "dxgi.dll": CreateDXGIFactory1 and CreateDXGIFactory2, reached through GetProcAddress.
using CreateDXGIFactory1Function = HRESULT (*)(REFIID riid, void** factory);
using CreateDXGIFactory2Function = HRESULT (*)(UINT flags, REFIID riid, void** factory);

// ---- Direct3D 11 ----

struct ID3D11Resource : IUnknown {
    static constexpr InterfaceId<ID3D11Resource> iid{
        {0xDC8E63F3, 0xD12B, 0x4952, {0xB4, 0x7B, 0x5E, 0x45, 0x02, 0x6A, 0x86, 0x2D}}};

protected:
    ~ID3D11Resource() = default;
};

struct ID3D11Texture2D : ID3D11Resource {
    static constexpr InterfaceId<ID3D11Texture2D> iid{
        {0x6F15AAF2, 0xD208, 0x4E89, {0x9A, 0xB4, 0x48, 0x95, 0x35, 0xD3, 0x4F, 0x9C}}};
    virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;

protected:
    ~ID3D11Texture2D() = default;
};

struct ID3D11Buffer : ID3D11Resource {
    static constexpr InterfaceId<ID3D11Buffer> iid{
        {0x48570B85, 0xD1EE, 0x4FCD, {0xA2, 0x50, 0xEB, 0x35, 0x07, 0x22, 0xB0, 0x37}}};

protected:
    ~ID3D11Buffer() = default;
};

#define HALDOR_D3D11_PLAIN_INTERFACE(Name, d1, d2, d3, ...)                  \
    struct Name : IUnknown {                                                 \
        static constexpr InterfaceId<Name> iid{{d1, d2, d3, {__VA_ARGS__}}}; \
                                                                             \
    protected:                                                               \
        ~Name() = default;                                                   \
    };
HALDOR_D3D11_PLAIN_INTERFACE(ID3D11RenderTargetView, 0xDFDBA067, 0x0B8D, 0x4865, 0x87, 0x5B, 0xD7,
                             0xB4, 0x51, 0x6C, 0xC1, 0x64)
HALDOR_D3D11_PLAIN_INTERFACE(ID3D11ShaderResourceView, 0xB0E06FE0, 0x8192, 0x4E1A, 0xB1, 0xCA, 0x36,
                             0xD7, 0x41, 0x47, 0x10, 0xB2)
HALDOR_D3D11_PLAIN_INTERFACE(ID3D11VertexShader, 0x3B301D64, 0xD678, 0x4289, 0x88, 0x97, 0x22, 0xF8,
                             0x92, 0x8B, 0x72, 0xF3)
HALDOR_D3D11_PLAIN_INTERFACE(ID3D11PixelShader, 0xEA82E40D, 0x51DC, 0x4F33, 0x93, 0xD4, 0xDB, 0x7C,
                             0x91, 0x25, 0xAE, 0x8C)
HALDOR_D3D11_PLAIN_INTERFACE(ID3D11InputLayout, 0xE4819DDC, 0x4CF0, 0x4025, 0xBD, 0x26, 0x5D, 0xE8,
                             0x2A, 0x3E, 0x07, 0xB7)
#undef HALDOR_D3D11_PLAIN_INTERFACE

struct ID3D11DeviceContext : IUnknown {
    static constexpr InterfaceId<ID3D11DeviceContext> iid{
        {0xC0BFA96C, 0xE089, 0x44FB, {0x8E, 0xAF, 0x26, 0xF8, 0x79, 0x61, 0x90, 0xDA}}};
    virtual void ClearState() = 0;
    virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                    void* depthStencil) = 0;
    virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
    virtual void IASetVertexBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers,
                                    const UINT* strides, const UINT* offsets) = 0;
    virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;
    virtual void VSSetShader(ID3D11VertexShader* shader, void* classInstances, UINT count) = 0;
    virtual void PSSetShader(ID3D11PixelShader* shader, void* classInstances, UINT count) = 0;
    virtual void PSSetShaderResources(UINT slot, UINT count,
                                      ID3D11ShaderResourceView* const* views) = 0;
    // Draws a triangle strip of `count` vertices: a quad of four (x, y, u, v) float vertices
    // spanning the viewport, the texture in pixel slot 0 sampled into the render target. Other
    // draws, or a draw with a piece of state missing, draw nothing.
    virtual void Draw(UINT count, UINT start) = 0;
    virtual void Flush() = 0;

protected:
    ~ID3D11DeviceContext() = default;
};

struct ID3D11Device : IUnknown {
    static constexpr InterfaceId<ID3D11Device> iid{
        {0xDB6F6DDB, 0xAC77, 0x4E88, {0x82, 0x53, 0x81, 0x9D, 0xF9, 0xBB, 0xF1, 0x40}}};
    // Every Create answers DXGI_ERROR_DEVICE_REMOVED once the device was removed.
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc,
                                 const D3D11_SUBRESOURCE_DATA* initial, ID3D11Buffer** buffer) = 0;
    // B8G8R8A8 textures of one mip level and one sample only (E_INVALIDARG otherwise).
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc,
                                    const D3D11_SUBRESOURCE_DATA* initial,
                                    ID3D11Texture2D** texture) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const void* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const void* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
                                      const void* shaderCode, SIZE_T codeLength,
                                      ID3D11InputLayout** layout) = 0;
    virtual HRESULT CreateVertexShader(const void* code, SIZE_T length, void* linkage,
                                       ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* code, SIZE_T length, void* linkage,
                                      ID3D11PixelShader** shader) = 0;
    // The shared texture `handle` of the shared-texture table; E_INVALIDARG for a handle the
    // table does not hold.
    virtual HRESULT OpenSharedResource(HANDLE handle, REFIID riid, void** resource) = 0;
    // S_OK while the device works; DXGI_ERROR_DEVICE_REMOVED after.
    virtual HRESULT GetDeviceRemovedReason() = 0;
    virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;

protected:
    ~ID3D11Device() = default;
};

// A device on `adapter` (null: the first one), with its immediate context.
HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software,
                          UINT flags, const D3D_FEATURE_LEVEL* featureLevels, UINT levelCount,
                          UINT sdkVersion, ID3D11Device** device, D3D_FEATURE_LEVEL* level,
                          ID3D11DeviceContext** context);
