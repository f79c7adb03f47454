#include "sources/rotation_wrapper.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "items/item_geometry.h"

namespace {

struct WrapperRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

WrapperRect Intersect(const WrapperRect& a, const WrapperRect& b) {
    return WrapperRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
}

// (w, h) with its smaller side grown to the ratio x : y, each rounded.
std::pair<LONG, LONG> GrowToRatio(LONG w, LONG h, LONG x, LONG y) {
    double width = w;
    double height = h;
    if (x > 0 && y > 0) {
        const double ratio = static_cast<double>(x) / static_cast<double>(y);
        if (width < ratio * height) {
            width = ratio * height;
        } else {
            height = width / ratio;
        }
    }
    return {static_cast<LONG>(width + 0.5), static_cast<LONG>(height + 0.5)};
}

// A rectangle of `size` centred in `frame` (halves by integer division).
WrapperRect CentredIn(const WrapperRect& frame, LONG width, LONG height) {
    const LONG left = frame.left + (frame.Width() - width) / 2;
    const LONG top = frame.top + (frame.Height() - height) / 2;
    return WrapperRect{left, top, left + width, top + height};
}

// `part` in fractions of `whole`, turned by `angle` as the picture is.
RectF TurnedFractions(const WrapperRect& part, const WrapperRect& whole, INT angle) {
    const double width = whole.Width();
    const double height = whole.Height();
    const RectF fractions{static_cast<float>((part.left - whole.left) / width),
                          static_cast<float>((part.top - whole.top) / height),
                          static_cast<float>((part.right - whole.left) / width),
                          static_cast<float>((part.bottom - whole.top) / height)};
    RectF turned;
    RotateRect(turned, fractions, angle);
    return turned;
}

CString FormatCroppedChild(const WrapperRect& place, const WrapperRect& frame, const RectF& crop,
                           INT rotate, bool blurred) {
    CString child;
    child.Format(
        u"\t<object pos=\"9\" color=\"4294967295\">\r\n"
        u"\t\t<pos x=\"%.9e\" y=\"%.9e\" cx=\"%.9e\" cy=\"%.9e\" rotate=\"%d\" />\r\n"
        u"\t\t<crop left=\"%.9e\" top=\"%.9e\" right=\"%.9e\" bottom=\"%.9e\" />\r\n",
        static_cast<double>(place.left - frame.left) / frame.Width(),
        static_cast<double>(place.top - frame.top) / frame.Height(),
        static_cast<double>(place.Width()) / frame.Width(),
        static_cast<double>(place.Height()) / frame.Height(), rotate,
        static_cast<double>(crop.left), static_cast<double>(crop.top),
        1.0 - static_cast<double>(crop.right), 1.0 - static_cast<double>(crop.bottom));
    if (blurred) {
        child += u"\t\t<pixshader text=\"internal:blur16\" regs2=\"0,1,0,0,0\" />\r\n";
    }
    child += u"\t</object>\r\n";
    return child;
}

// The parts of `fill` outside `picture`: left, right, top and bottom, each only when not empty.
void AddPartsOutside(const WrapperRect& fill, const WrapperRect& picture,
                     std::vector<WrapperRect>& parts) {
    const WrapperRect candidates[] = {
        {fill.left, fill.top, picture.left, fill.bottom},
        {std::max(picture.right, fill.left), fill.top, fill.right, fill.bottom},
        {std::max(fill.left, picture.left), fill.top, std::min(picture.right, fill.right),
         std::min(picture.top, fill.bottom)},
        {std::max(fill.left, picture.left), std::max(fill.top, picture.bottom),
         std::min(picture.right, fill.right), fill.bottom},
    };
    for (const WrapperRect& part : candidates) {
        if (!part.IsEmpty()) {
            parts.push_back(part);
        }
    }
}

}  // namespace

std::optional<CString> BuildRotationWrapperText(const RotationGeometry& geometry) {
    LONG w = geometry.width;
    LONG h = geometry.height;
    LONG ax = geometry.aspectKnown ? geometry.aspectX : 0;
    LONG ay = geometry.aspectKnown ? geometry.aspectY : 0;
    auto [dw, dh] = geometry.aspectKnown ? GrowToRatio(w, h, ax, ay) : std::pair{w, h};
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    const INT angle = geometry.angle % 360;
    if (geometry.mode >= 0 && geometry.mode <= 2 && (angle == 90 || angle == 270)) {
        std::swap(w, h);
        std::swap(ax, ay);
        std::swap(dw, dh);
    }
    LONG frameWidth = dw;
    LONG frameHeight = dh;
    bool fits = true;
    if (geometry.mode == 0) {
        frameWidth = std::max(dw, dh);
        frameHeight = std::min(dw, dh);
        fits = dw >= dh;
    } else if (geometry.mode == 1) {
        frameWidth = std::min(dw, dh);
        frameHeight = std::max(dw, dh);
        fits = dh >= dw;
    }
    const INT rotate = (360 - angle) % 360;
    CString text;
    if (fits) {
        text.Format(
            u"<object type=\"scene\">\r\n"
            u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" aspect_cx=\"%d\" "
            u"aspect_cy=\"%d\" />\r\n"
            u"\t<object pos=\"9\" color=\"4294967295\">\r\n"
            u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" rotate=\"%d\" />\r\n"
            u"\t</object>\r\n</object>",
            static_cast<int>(w), static_cast<int>(h), static_cast<int>(ax), static_cast<int>(ay),
            rotate);
        return text;
    }
    const WrapperRect frame{0, 0, frameWidth, frameHeight};
    const WrapperRect picture = CentredIn(frame, dw, dh);
    const bool coverRatioKnown = ax != 0 && ay != 0;
    const auto [coverWidth, coverHeight] =
        GrowToRatio(frameWidth, frameHeight, coverRatioKnown ? ax : dw, coverRatioKnown ? ay : dh);
    const WrapperRect cover = CentredIn(frame, coverWidth, coverHeight);
    std::vector<WrapperRect> fills;
    if (const WrapperRect covered = Intersect(frame, cover); !covered.IsEmpty()) {
        fills.push_back(covered);
    }
    CString children;
    const WrapperRect shown = Intersect(frame, picture);
    if (!shown.IsEmpty()) {
        children +=
            FormatCroppedChild(shown, frame, TurnedFractions(shown, picture, angle), rotate, false);
        std::vector<WrapperRect> outside;
        for (const WrapperRect& fill : fills) {
            if (!Intersect(fill, shown).IsEmpty()) {
                AddPartsOutside(fill, shown, outside);
            }
        }
        fills = std::move(outside);
    }
    for (const WrapperRect& fill : fills) {
        children +=
            FormatCroppedChild(fill, frame, TurnedFractions(fill, cover, angle), rotate, true);
    }
    text.Format(
        u"<object type=\"scene\">\r\n\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" "
        u"/>\r\n%s</object>",
        static_cast<int>(frameWidth), static_cast<int>(frameHeight), children.GetString());
    return text;
}
