// The answers of page calls that report success or failure, as tests compare them: a script
// boolean, true as -1. Test code only.
#pragma once

#include "engines/browser/browser_component_testing.h"

inline const browser_testing::PageValue kPageTrue{VT_BOOL, -1, {}, false};
inline const browser_testing::PageValue kPageFalse{VT_BOOL, 0, {}, false};
