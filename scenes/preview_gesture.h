// The state of one pointer gesture in the preview: what the press found and the values every
// drag step starts again from, so that steps never add up rounding errors.
#pragma once

#include <map>

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "records/item_packed_texts.h"

class CVideoItem;

// Where an item that a move shifts stood at the press, as view rectangles.
struct GestureStartRecord {
    ComPtr<CVideoItem> item;
    RectF position;   // computed from the item's position and rotation
    RectF effective;  // what the preview shows of it
};

// Rotation modes of a gesture.
constexpr INT kRotateOff = 0;
constexpr INT kRotateFree = 1;
constexpr INT kRotateAxisLocked = 2;

struct PreviewGesture {
    INT pressed = 0;            // the left button went down on the window and is not up yet
    INT lockedPress = 0;        // the press found a locked item: nothing moves
    INT changed = 0;            // the selection changed at the press, or the mouse moved since
    INT clickedUnselected = 0;  // the gesture acts on the highlighted item alone
    INT rotateMode = kRotateOff;
    INT crop = 0;
    INT handle = 0;  // a handle is under the mouse (or was at the press)
    INT handleCode = 0;
    INT resizeHandle = 0;
    INT axisLock = 0;  // signed: > 0 the horizontal axis, < 0 the vertical one; only grows
    POINT press{};
    RectF startRect{};
    float startPixelWidth = 0;
    float startPixelHeight = 0;
    RectF startCrop{};
    INT startRotateX = 0;
    INT startRotateY = 0;
    std::map<const CVideoItem*, GestureStartRecord> starts;
};
