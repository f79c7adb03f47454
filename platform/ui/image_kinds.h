// The kinds of image that LoadImageW loads and that buttons and static controls show
// (BM_SETIMAGE, STM_SETIMAGE).
#pragma once

#include "platform/base/types.h"

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
