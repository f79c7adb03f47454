// The caption a native menu shows for a text that comes from outside (a device, a window, a
// transition): a menu reads '&' as the mark of its access key, so each one is doubled to show as
// typed, and a long text is cut so that one entry cannot stretch the menu across the screen.
#pragma once

#include <cstddef>

#include "platform/text/cstring.h"

// The longest text, before its '&' are doubled, that a menu entry shows of one name; a longer
// one ends in "..." at this length.
inline constexpr std::size_t kMenuLabelMaxLength = 80;

// `text` as a menu shows it: cut to `maxLength` characters (the last three of them "...") when
// longer, then each '&' doubled. The cut comes first, so it never splits a doubled pair.
CString MenuLabel(const CString& text, std::size_t maxLength = kMenuLabelMaxLength);
