// Everything a browser host dialog's accelerated frames need that is tied to one Direct3D
// device. Kept across frames; rebuilt only for a new shared texture or a lost device.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/d3d/d3d11.h"

struct AcceleratedPaintResources {
    AcceleratedPaintResources() = default;
    ~AcceleratedPaintResources() { Drop(); }
    AcceleratedPaintResources(const AcceleratedPaintResources&) = delete;
    AcceleratedPaintResources& operator=(const AcceleratedPaintResources&) = delete;

    // Releases every member, the input layout first and the device last.
    void Drop();
    // Releases the opened shared texture and the render texture made for it.
    void DropSharedTexture();

    ComPtr<ID3D11Device> device;
    HANDLE sharedHandle = nullptr;  // the handle `sharedTexture` was opened from
    ComPtr<ID3D11Texture2D> sharedTexture;
    ComPtr<ID3D11Texture2D> gdiTexture;  // layered windows: drawn into, then read as a DC
    ComPtr<IDXGISwapChain> swapChain;    // other windows
    UINT swapChainWidth = 0;
    UINT swapChainHeight = 0;
    ComPtr<ID3D11Buffer> vertexBuffer;
    ComPtr<ID3D11VertexShader> vertexShader;
    ComPtr<ID3D11PixelShader> pixelShader;
    ComPtr<ID3D11InputLayout> inputLayout;
};
