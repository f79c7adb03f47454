#include "outputs/streaming_output_set.h"

#include <cmath>

namespace {

constexpr float kNearlyEqualMatrixDifference = 0.02f;

}  // namespace

bool LayoutsNearlyEqual(const CZorvicStreamingOutputSet& a, const CZorvicStreamingOutputSet& b) {
    for (size_t k = 0; k < a.colourMatrix.size(); ++k) {
        if (!(std::fabs(a.colourMatrix[k] - b.colourMatrix[k]) < kNearlyEqualMatrixDifference)) {
            return false;
        }
    }
    return a.sourceId == b.sourceId && a.sourceKind == b.sourceKind && a.mipmap == b.mipmap &&
           a.noise == b.noise && a.width == b.width && a.height == b.height &&
           a.aspectMode == b.aspectMode && a.padColour == b.padColour && a.padLeft == b.padLeft &&
           a.padTop == b.padTop && a.padRight == b.padRight && a.padBottom == b.padBottom &&
           a.biCompression == b.biCompression && a.biBitCount == b.biBitCount &&
           a.convMethod == b.convMethod && a.outArgb == b.outArgb && a.outPremul == b.outPremul;
}

CString ViewPictureId(UINT view) {
    CString id;
    id.Format(u"workspace_wm-%u", view);
    return id;
}
