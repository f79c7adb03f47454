// One pass of the pixel shaders that draw an item: the item's render description builds its
// passes in order, and the register code refreshes their registers in place.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct ShaderPass {
    CString text;      // shader name, such as "{shader_panorama}" or "internal:alphasmoothing5"
    CString regs;      // the pass's register text
    CString addonobj;  // comma-separated ids of the extra pictures the pass samples; empty for none
    INT enabled = 0;   // 0 keeps the pass out, as when one of its extra pictures is missing
};
