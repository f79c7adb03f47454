#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/d3d/d3d11.h"
#include "platform/d3d/d3d_compiler.h"
#include "platform/d3d/d3d_testing.h"
#include "platform/d3d/shared_texture_table.h"
#include "platform/gdi/gdi.h"
#include "platform/module/modules.h"
#include "platform/module/modules_testing.h"

namespace {

constexpr std::string_view kSource =
    "float4 VS(float2 p : POSITION) : SV_POSITION { return 0; }"
    "float4 PS() : SV_TARGET { return 0; }";

class D3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d_testing::Reset();
        library_ = LoadLibraryW(u"dxgi.dll");
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override {
        for (HANDLE texture : textures_) {
            SharedTextures().Remove(texture);
        }
        module_testing::RestoreSystemLibraries();
        FreeLibrary(library_);
        d3d_testing::Reset();
    }

    ComPtr<IDXGIFactory1> Factory() {
        auto create = reinterpret_cast<CreateDXGIFactory1Function>(
            GetProcAddress(library_, "CreateDXGIFactory1"));
        ComPtr<IDXGIFactory1> factory;
        EXPECT_NE(create, nullptr);
        if (create != nullptr) {
            EXPECT_EQ(
                create(uuidof<IDXGIFactory1>(), reinterpret_cast<void**>(factory.GetAddressOf())),
                S_OK);
        }
        return factory;
    }

    ComPtr<ID3D11Device> Device(IDXGIFactory1* factory) {
        ComPtr<IDXGIAdapter1> adapter;
        EXPECT_EQ(factory->EnumAdapters1(0, adapter.GetAddressOf()), S_OK);
        ComPtr<ID3D11Device> device;
        EXPECT_EQ(D3D11CreateDevice(adapter.Get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr,
                                    D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                                    device.GetAddressOf(), nullptr, nullptr),
                  S_OK);
        return device;
    }

    // A shared texture of one column: row r holds the pixel value r + 1.
    HANDLE ColumnTexture(LONG height) {
        HANDLE texture = SharedTextures().Add();
        textures_.push_back(texture);
        std::vector<BYTE> pixels(static_cast<std::size_t>(height) * 4);
        for (LONG row = 0; row < height; ++row) {
            pixels[static_cast<std::size_t>(row) * 4] = static_cast<BYTE>(row + 1);
        }
        SharedTextures().Write(texture, 1, height, std::move(pixels));
        return texture;
    }

    ComPtr<ID3DBlob> Compile(const char* entry, const char* profile) {
        ComPtr<ID3DBlob> code;
        EXPECT_EQ(D3DCompile(kSource.data(), kSource.size(), nullptr, nullptr, nullptr, entry,
                             profile, 0, 0, code.GetAddressOf(), nullptr),
                  S_OK);
        return code;
    }

    HMODULE library_ = nullptr;
    std::vector<HANDLE> textures_;
};

TEST_F(D3dTest, TheNewerFactoryExportCanBeMissing) {
    EXPECT_NE(GetProcAddress(library_, "CreateDXGIFactory2"), nullptr);
    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"dxgi.dll", "CreateDXGIFactory2", true));
    EXPECT_EQ(GetProcAddress(library_, "CreateDXGIFactory2"), nullptr);
    ComPtr<IDXGIFactory1> factory = Factory();
    ASSERT_TRUE(factory);
    ComPtr<IDXGIAdapter1> adapter;
    EXPECT_EQ(factory->EnumAdapters1(0, adapter.GetAddressOf()), S_OK);
    ComPtr<IDXGIAdapter1> beyond;
    EXPECT_EQ(factory->EnumAdapters1(1, beyond.GetAddressOf()), DXGI_ERROR_NOT_FOUND);
}

// The quad the browser host draws: the top of the target samples v = 1, the texture's last row.
TEST_F(D3dTest, AFlippedQuadLandsUpsideDownInAGdiTexture) {
    ComPtr<IDXGIFactory1> factory = Factory();
    ComPtr<ID3D11Device> device = Device(factory.Get());
    ComPtr<ID3D11Texture2D> shared;
    ASSERT_EQ(device->OpenSharedResource(ColumnTexture(3), uuidof<ID3D11Texture2D>(),
                                         reinterpret_cast<void**>(shared.GetAddressOf())),
              S_OK);
    D3D11_TEXTURE2D_DESC desc{1,
                              3,
                              1,
                              1,
                              DXGI_FORMAT_B8G8R8A8_UNORM,
                              {1, 0},
                              D3D11_USAGE_DEFAULT,
                              D3D11_BIND_RENDER_TARGET,
                              0,
                              D3D11_RESOURCE_MISC_GDI_COMPATIBLE};
    ComPtr<ID3D11Texture2D> target;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, target.GetAddressOf()), S_OK);
    const float quad[] = {-1, 1, 0, 1, 1, 1, 1, 1, -1, -1, 0, 0, 1, -1, 1, 0};
    D3D11_BUFFER_DESC bufferDesc{
        sizeof quad, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA data{quad, 0, 0};
    ComPtr<ID3D11Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(&bufferDesc, &data, buffer.GetAddressOf()), S_OK);
    ComPtr<ID3DBlob> vsCode = Compile("VS", "vs_4_0");
    ComPtr<ID3DBlob> psCode = Compile("PS", "ps_4_0");
    ComPtr<ID3D11VertexShader> vs;
    ComPtr<ID3D11PixelShader> ps;
    ComPtr<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                         nullptr, vs.GetAddressOf()),
              S_OK);
    // A vertex shader's code is no pixel shader.
    EXPECT_EQ(device->CreatePixelShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                        nullptr, ps.GetAddressOf()),
              E_INVALIDARG);
    ASSERT_EQ(device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(),
                                        nullptr, ps.GetAddressOf()),
              S_OK);
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ASSERT_EQ(device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(),
                                        vsCode->GetBufferSize(), layout.GetAddressOf()),
              S_OK);
    ComPtr<ID3D11RenderTargetView> rtv;
    ComPtr<ID3D11ShaderResourceView> srv;
    ASSERT_EQ(device->CreateRenderTargetView(target.Get(), nullptr, rtv.GetAddressOf()), S_OK);
    ASSERT_EQ(device->CreateShaderResourceView(shared.Get(), nullptr, srv.GetAddressOf()), S_OK);

    ComPtr<ID3D11DeviceContext> context;
    device->GetImmediateContext(context.GetAddressOf());
    ID3D11RenderTargetView* targets[] = {rtv.Get()};
    context->OMSetRenderTargets(1, targets, nullptr);
    const D3D11_VIEWPORT viewport{0, 0, 1, 3, 0, 1};
    context->RSSetViewports(1, &viewport);
    ID3D11Buffer* buffers[] = {buffer.Get()};
    const UINT stride = 16;
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    context->IASetInputLayout(layout.Get());
    context->VSSetShader(vs.Get(), nullptr, 0);
    context->PSSetShader(ps.Get(), nullptr, 0);
    ID3D11ShaderResourceView* views[] = {srv.Get()};
    context->PSSetShaderResources(0, 1, views);
    context->Draw(4, 0);  // no topology yet: nothing is drawn
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

    ComPtr<IDXGISurface1> surface;
    ASSERT_EQ(target.As(&surface), S_OK);
    auto readRows = [&surface] {
        HDC dc = nullptr;
        EXPECT_EQ(surface->GetDC(FALSE, &dc), S_OK);
        DIBSECTION section{};
        GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof section, &section);
        std::vector<BYTE> blue;
        const auto* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
        for (int row = 0; row < 3; ++row) {
            blue.push_back(bits[row * section.dsBm.bmWidthBytes]);
        }
        EXPECT_EQ(surface->ReleaseDC(nullptr), S_OK);
        return blue;
    };
    EXPECT_EQ(readRows(), (std::vector<BYTE>{0, 0, 0}));
    context->Draw(4, 0);
    EXPECT_EQ(readRows(), (std::vector<BYTE>{3, 2, 1}));
}

TEST_F(D3dTest, ARemovedDeviceRefusesWorkAndOutdatesItsFactory) {
    ComPtr<IDXGIFactory1> factory = Factory();
    ComPtr<ID3D11Device> device = Device(factory.Get());
    ComPtr<ID3D11Texture2D> opened;
    EXPECT_EQ(
        device->OpenSharedResource(reinterpret_cast<HANDLE>(0x1234), uuidof<ID3D11Texture2D>(),
                                   reinterpret_cast<void**>(opened.GetAddressOf())),
        E_INVALIDARG);
    EXPECT_EQ(device->GetDeviceRemovedReason(), S_OK);
    EXPECT_TRUE(factory->IsCurrent());
    d3d_testing::RemoveDevices();
    EXPECT_EQ(device->GetDeviceRemovedReason(), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_FALSE(factory->IsCurrent());
    EXPECT_EQ(device->OpenSharedResource(ColumnTexture(1), uuidof<ID3D11Texture2D>(),
                                         reinterpret_cast<void**>(opened.GetAddressOf())),
              DXGI_ERROR_DEVICE_REMOVED);
    // A device made afterwards works.
    EXPECT_EQ(Device(Factory().Get())->GetDeviceRemovedReason(), S_OK);
}

TEST_F(D3dTest, ATextureSideIsTakenUpToItsLimitAndRefusedOnePast) {
    ComPtr<ID3D11Device> device = Device(Factory().Get());
    const struct {
        UINT width;
        UINT height;
        HRESULT result;
    } cases[] = {
        {16384, 1, S_OK},         {1, 16384, S_OK},     {16385, 1, E_INVALIDARG},
        {1, 16385, E_INVALIDARG}, {0, 1, E_INVALIDARG}, {1, 0, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        D3D11_TEXTURE2D_DESC desc{c.width,
                                  c.height,
                                  1,
                                  1,
                                  DXGI_FORMAT_B8G8R8A8_UNORM,
                                  {1, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_RENDER_TARGET,
                                  0,
                                  0};
        ComPtr<ID3D11Texture2D> texture;
        EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, texture.GetAddressOf()), c.result)
            << c.width << "x" << c.height;
        EXPECT_EQ(texture != nullptr, c.result == S_OK);
    }
}

// Each shared texture holds a whole frame: the table takes 64 and refuses the next until one goes.
TEST(SharedTextureTableTest, HoldsUpToItsLimitAndRefusesOneMore) {
    SharedTextureTable table;
    std::vector<HANDLE> handles;
    for (int i = 0; i < 64; ++i) {
        handles.push_back(table.Add());
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    EXPECT_EQ(table.Add(), nullptr);
    ASSERT_TRUE(table.Remove(handles.front()));
    EXPECT_NE(table.Add(), nullptr);
    EXPECT_EQ(table.Add(), nullptr);
}

TEST_F(D3dTest, CompilingNeedsTheEntryPointAndAKnownProfile) {
    const struct {
        const char* entry;
        const char* profile;
        const char* message;
    } cases[] = {{"Missing", "vs_4_0", "'Missing': entrypoint not found"},
                 {"VS", "vs_5_0", "unknown profile 'vs_5_0'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ComPtr<ID3DBlob> code;
        ComPtr<ID3DBlob> errors;
        EXPECT_EQ(D3DCompile(kSource.data(), kSource.size(), nullptr, nullptr, nullptr, c.entry,
                             c.profile, 0, 0, code.GetAddressOf(), errors.GetAddressOf()),
                  E_FAIL);
        EXPECT_FALSE(code);
        ASSERT_TRUE(errors);
        EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find(c.message),
                  std::string::npos);
    }
}

}  // namespace
