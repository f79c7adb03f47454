#include "items/item_geometry.h"

INT WrapDegrees(INT angle) {
    return ((angle % 360) + 360) % 360;
}

bool IsAxisFlipped(INT angle) {
    const INT turned = (angle + 180) % 360;  // keeps the sign of the angle
    return turned < 90 || turned > 270;
}

void ComputeRotationFlip(bool& horizontal, bool& vertical, INT rotateX, INT rotateY, INT rotateZ) {
    const bool spun = IsAxisFlipped(rotateZ);
    horizontal = spun != IsAxisFlipped(rotateY);
    vertical = spun != IsAxisFlipped(rotateX);
}

void FlipRect(RectF& rect, bool horizontal, bool vertical) {
    if (horizontal) {
        rect = RectF{1 - rect.right, rect.top, 1 - rect.left, rect.bottom};
    }
    if (vertical) {
        rect = RectF{rect.left, 1 - rect.bottom, rect.right, 1 - rect.top};
    }
}

void RotateRect(RectF& out, const RectF& in, INT angle) {
    switch (angle % 360) {
        case 90:
            out = RectF{1 - in.bottom, in.left, 1 - in.top, in.right};
            break;
        case 180:
            out = RectF{1 - in.right, 1 - in.bottom, 1 - in.left, 1 - in.top};
            break;
        case 270:
            out = RectF{in.top, 1 - in.right, in.bottom, 1 - in.left};
            break;
        default:
            out = in;
            break;
    }
}

void RotateRectInPlace(RectF& rect, INT angle) {
    RotateRect(rect, rect, angle);
}

void MapRectFromUnit(RectF& out, const RectF& rect, const RectF& reference) {
    const float width = reference.right - reference.left;
    const float height = reference.bottom - reference.top;
    if (width == 0 || height == 0) {
        return;
    }
    out = RectF{reference.left + rect.left * width, reference.top + rect.top * height,
                reference.left + rect.right * width, reference.top + rect.bottom * height};
}

void MapRectToUnit(RectF& out, const RectF& rect, const RectF& reference) {
    const float width = reference.right - reference.left;
    const float height = reference.bottom - reference.top;
    if (width == 0 || height == 0) {
        return;
    }
    out = RectF{(rect.left - reference.left) / width, (rect.top - reference.top) / height,
                (rect.right - reference.left) / width, (rect.bottom - reference.top) / height};
}

void MapRectToOuter(RectF& out, const RectF& rect, const RectF& bounds) {
    const float rectWidth = rect.right - rect.left;
    const float rectHeight = rect.bottom - rect.top;
    const float boundsWidth = bounds.right - bounds.left;
    const float boundsHeight = bounds.bottom - bounds.top;
    if (rectWidth == 0 || rectHeight == 0 || boundsWidth == 0 || boundsHeight == 0) {
        out = RectF{0, 0, 1, 1};
        return;
    }
    const float scaleX = rectWidth / boundsWidth;
    const float scaleY = rectHeight / boundsHeight;
    const float left = rect.left - bounds.left * scaleX;
    const float top = rect.top - bounds.top * scaleY;
    out = RectF{left, top, left + scaleX, top + scaleY};
}

namespace {

// The picture's aspect over the output's, or 0 when a size is not positive.
float RelativeAspect(float pictureWidth, float pictureHeight, float outputWidth,
                     float outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        return 0;
    }
    return (pictureWidth / pictureHeight) / (outputWidth / outputHeight);
}

}  // namespace

void FitAspectHeight(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                     float& width, float& height) {
    const float aspect = RelativeAspect(pictureWidth, pictureHeight, outputWidth, outputHeight);
    if (aspect != 0) {
        height = width / aspect;
    }
}

void FitAspectWidth(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                    float& width, float& height) {
    const float aspect = RelativeAspect(pictureWidth, pictureHeight, outputWidth, outputHeight);
    if (aspect != 0) {
        width = aspect * height;
    }
}

void FitAspectShrink(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                     float& width, float& height) {
    const float aspect = RelativeAspect(pictureWidth, pictureHeight, outputWidth, outputHeight);
    if (aspect == 0) {
        return;
    }
    if (aspect * height > width) {
        height = width / aspect;
    } else {
        width = aspect * height;
    }
}

void FitAspectGrow(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                   float& width, float& height) {
    const float aspect = RelativeAspect(pictureWidth, pictureHeight, outputWidth, outputHeight);
    if (aspect == 0) {
        return;
    }
    if (aspect * height > width) {
        width = aspect * height;
    } else {
        height = width / aspect;
    }
}
