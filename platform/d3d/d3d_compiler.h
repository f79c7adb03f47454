// Shader compilation. Simulated: nothing is compiled, since the device stand-in runs no shader
// (d3d11.h). The compiler checks what a real one would refuse first, an entry point missing from
// the source or a profile other than vs_4_0 and ps_4_0, and answers a blob that names the
// profile, which the device's shader creation checks.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/unknown.h"

struct ID3DBlob : IUnknown {
    static constexpr InterfaceId<ID3DBlob> iid{
        {0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x02}}};
    virtual void* GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;

protected:
    ~ID3DBlob() = default;
};

constexpr UINT D3DCOMPILE_OPTIMIZATION_LEVEL2 = 0xC000;

// E_FAIL with the compiler's message (a NUL-terminated text) in `errors` for a source without the
// entry point or an unknown profile; E_POINTER without source or out pointer.
HRESULT D3DCompile(const void* source, SIZE_T sourceLength, const char* sourceName,
                   const void* defines, void* include, const char* entryPoint, const char* target,
                   UINT flags1, UINT flags2, ID3DBlob** code, ID3DBlob** errors);

// The profile a blob of D3DCompile was compiled for; empty for any other bytes.
const char* CompiledShaderProfile(const void* code, SIZE_T length);
