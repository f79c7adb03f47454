// The engine object that shows a source's picture turned: a `scene` object whose children all
// draw the source's render object. When the frame is forced to landscape or portrait and the
// turned picture does not fill it, the picture is shown at its own scale in the middle and
// blurred copies of it fill the rest.
#pragma once

#include <optional>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct RotationGeometry {
    LONG width = 0;  // the picture's native size
    LONG height = 0;
    bool aspectKnown = false;  // `aspectX` : `aspectY` is the picture's display ratio
    LONG aspectX = 0;
    LONG aspectY = 0;
    INT mode = 0;   // 0 landscape frame, 1 portrait frame, other: turn only
    INT angle = 0;  // degrees, 0..359
};

// The wrapper's description without ids (its children are to draw the render object); none when
// the picture has no size.
std::optional<CString> BuildRotationWrapperText(const RotationGeometry& geometry);
