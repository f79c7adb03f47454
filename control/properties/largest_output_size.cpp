#include "control/properties/largest_output_size.h"

namespace largest_output_size {

bool FitsAspect(const CString& scaling) {
    CString mode(scaling);
    mode.MakeLower();
    return mode == u"letterbox" || mode == u"smart" || mode == u"pad";
}

}  // namespace largest_output_size

HRESULT FindLargestOutputSize(INT aspectWidth, INT aspectHeight,
                              std::span<const OutputFrame> frames, SIZE& size) {
    size = SIZE{0, 0};
    if (aspectWidth < 1 || aspectHeight < 1 || aspectWidth > kMaxAspectSide ||
        aspectHeight > kMaxAspectSide) {
        return E_INVALIDARG;
    }
    const float aspect = static_cast<float>(aspectWidth) / static_cast<float>(aspectHeight);
    bool found = false;
    for (const OutputFrame& frame : frames) {
        RECT inner{frame.left, frame.top, frame.width - frame.right, frame.height - frame.bottom};
        if (inner.left >= inner.right || inner.top >= inner.bottom) {
            inner = RECT{0, 0, frame.width, frame.height};
        }
        INT cx = inner.right - inner.left;
        INT cy = inner.bottom - inner.top;
        if (cx <= 0 || cy <= 0) {
            continue;
        }
        const bool tallerThanAspect = static_cast<float>(cy) * aspect > static_cast<float>(cx);
        if (largest_output_size::FitsAspect(frame.scaling) == tallerThanAspect) {
            cy = static_cast<INT>(static_cast<float>(cx) / aspect + 0.5f);
        } else {
            cx = static_cast<INT>(static_cast<float>(cy) * aspect + 0.5f);
        }
        if (!found || cx > size.cx || cy > size.cy) {
            size = SIZE{cx, cy};
            found = true;
        }
    }
    return found ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}
