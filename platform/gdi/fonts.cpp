// Font objects and their metrics.
#include "platform/base/hresult.h"
#include "platform/gdi/gdi_text.h"
#include "platform/gdi/text_render.h"

using gdi_impl::FontMetrics;
using gdi_impl::FontObject;
using gdi_impl::GdiLock;
using gdi_impl::InsertObject;
using gdi_impl::kMaxFontHeight;
using gdi_impl::LockGdi;
using gdi_impl::OpenTextTarget;
using gdi_impl::TextTarget;

HFONT CreateFontIndirectW(const LOGFONTW* logfont) {
    if (logfont == nullptr || logfont->lfHeight < -kMaxFontHeight ||
        logfont->lfHeight > kMaxFontHeight) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<FontObject>();
    font->logfont = *logfont;
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    GdiLock lock = LockGdi();
    return static_cast<HFONT>(InsertObject(lock, font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    for (int i = 0; faceName != nullptr && faceName[i] != 0 && i < LF_FACESIZE - 1; ++i) {
        lf.lfFaceName[i] = faceName[i];
    }
    return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
    if (metrics == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextTarget target;
    if (!OpenTextTarget(hdc, false, &target)) {
        return FALSE;
    }
    const FontMetrics& m = target.font->Metrics();
    const LOGFONTW& lf = target.state.font->logfont;
    constexpr BYTE kSwissFamily = 0x20;
    *metrics = TEXTMETRICW{};
    metrics->tmHeight = m.Height();
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmExternalLeading = m.externalLeading;
    metrics->tmAveCharWidth = m.averageWidth;
    metrics->tmMaxCharWidth = m.maxWidth;
    metrics->tmWeight = m.weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = lf.lfItalic != 0 ? 0xFF : 0;
    metrics->tmUnderlined = lf.lfUnderline != 0 ? 0xFF : 0;
    metrics->tmStruckOut = lf.lfStrikeOut != 0 ? 0xFF : 0;
    metrics->tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | kSwissFamily;
    metrics->tmCharSet = lf.lfCharSet;
    return TRUE;
}
