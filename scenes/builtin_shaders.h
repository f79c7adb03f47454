// The fifteen pixel shaders built into the program, which items and transitions name by id in
// their object descriptions ("{ccshader_chromakeycc}", "{shader_randomnoise}", ...).
//
// Each text is HLSL for the entry point CustomPS; the engine supplies the sampler, the object's
// texture rectangle and pixel size, fills b1 from an object's "regs", b2 from its "regs2", and
// binds the texture of its "addonobj" to t4. The eight colour-key shaders are a key part followed
// by an ending (pass-through or colour matrix).
#pragma once

#include <array>

#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

constexpr int kBuiltinShaderCount = 15;
// Shaders from this position on (0-based) are made only when their text is not empty.
constexpr int kFirstOptionalBuiltinShader = 9;

// The ids, in the order the shaders are made and held.
extern const std::array<const WCHAR*, kBuiltinShaderCount> kBuiltinShaderIds;

using BuiltinShaderTexts = std::array<CString, kBuiltinShaderCount>;
using BuiltinShaderObjects = std::array<ComPtr<IRenderObject>, kBuiltinShaderCount>;

// The shader texts in id order, decoded from the stored base64.
BuiltinShaderTexts DecodeBuiltinShaderTexts();

// Makes the "pixshader" objects of `texts` in order, skipping optional ones with empty texts.
// The first failure (description or engine) releases the objects made so far and is answered.
HRESULT CreateBuiltinShaders(IRenderEngine* engine, const BuiltinShaderTexts& texts,
                             BuiltinShaderObjects& objects);
