#include "htmlui/accelerated_paint_resources.h"

void AcceleratedPaintResources::DropSharedTexture() {
    gdiTexture.Reset();
    sharedTexture.Reset();
    sharedHandle = nullptr;
}

void AcceleratedPaintResources::Drop() {
    inputLayout.Reset();
    pixelShader.Reset();
    vertexShader.Reset();
    vertexBuffer.Reset();
    swapChain.Reset();
    swapChainWidth = 0;
    swapChainHeight = 0;
    DropSharedTexture();
    device.Reset();
}
