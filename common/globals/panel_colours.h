// The colours of the views' panels: the built-in set, and the table that the property dispatcher
// resets from it and then overrides with configured colours.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/types.h"

constexpr std::size_t kPanelColourCount = 21;

using PanelColourTable = std::array<COLORREF, kPanelColourCount>;

inline constexpr PanelColourTable kBuiltInPanelColours = {
    RGB(189, 189, 189), RGB(39, 39, 39),    RGB(0, 0, 0),       RGB(225, 225, 225), RGB(39, 39, 39),
    RGB(0, 0, 0),       RGB(2, 93, 140),    RGB(39, 39, 39),    RGB(255, 255, 255), RGB(2, 93, 140),
    RGB(39, 39, 39),    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(113, 113, 113), RGB(39, 39, 39),    RGB(255, 255, 255), RGB(113, 113, 113), RGB(39, 39, 39),
    RGB(255, 255, 255),
};
