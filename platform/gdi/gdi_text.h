// Fonts and text on device contexts, rendered with FreeType from the DejaVu fonts of the
// system's font package (read from its fixed folder, nothing else).
//
// A font is {face name, pixel height, weight, italic}. Every face name draws as DejaVu Sans,
// DejaVu Sans Bold from weight 600 up; italic is slanted from the upright face. A negative
// height is the character (em) height in pixels, a positive one the cell height
// (ascent + descent), 0 a 12-pixel character height. Glyphs are monochrome and unsmoothed:
// drawing sets the covered pixels to the text colour (an alpha byte of 0 in 32-bit bitmaps)
// and, in OPAQUE mode, first fills each line's text box with the background colour. Text is
// measured and drawn with whole-pixel advances and no kerning. gdi_testing.h can replace the
// fonts by fixed-advance boxes where exact widths matter.
#pragma once

#include "platform/gdi/gdi_objects.h"

constexpr int LF_FACESIZE = 32;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// Character sets, precisions, qualities and pitches are kept in the font and otherwise ignored.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable pitch).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICW) == 60);

// Width, escapement, orientation, underline and strike-out are kept in the font (GetObject
// gives them back) but do not change the drawing. A face name longer than 31 characters is cut.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
HFONT CreateFontIndirectW(const LOGFONTW* logfont);

// Metrics of the DC's selected font.
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
// The width of the text as one line (no prefixes, no tab expansion) and the font's height.
// A count of -1 is not accepted; pass the length.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
// As above; *fit (when given) receives how many leading characters fit in maxExtent, and dx
// (when given, count entries) the extent of each leading part.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size);

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;  // with DT_SINGLELINE only
constexpr UINT DT_BOTTOM = 0x00000008;   // with DT_SINGLELINE only
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;

struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;  // in average character widths; 0 means 8
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;  // out: characters processed
};

// Lays the text out in rect and draws it with the DC's font, colours and background mode.
// Lines break at CR, LF and CR LF unless DT_SINGLELINE; DT_WORDBREAK also breaks between words
// that would pass the right edge (a word wider than the rectangle keeps a line of its own).
// Without DT_NOPREFIX "&x" draws x underlined and "&&" draws "&". DT_END_ELLIPSIS cuts a line
// that does not fit and ends it with "..." (drawing only). Without DT_NOCLIP the drawing is
// clipped to rect. DT_CALCRECT draws nothing: it sets rect's right and bottom to bound the
// text (the width of rect is the wrapping width). Returns the height of the text, or with
// DT_VCENTER or DT_BOTTOM the offset from rect's top to the text's bottom; 0 on failure. A
// count of -1 means a NUL-terminated text.
int DrawTextExW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;   // fill rect with the background colour first
constexpr UINT ETO_CLIPPED = 0x0004;  // clip to rect

// One line with its cell's top-left corner at (x, y). TextOutW takes no prefixes and no tabs.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// As TextOutW; dx (when given, count entries) replaces each character's advance.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);

// The names without the W suffix: text is always wide here.
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                        DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                        DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCWSTR faceName) {
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                       charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}
inline HFONT CreateFontIndirect(const LOGFONTW* logfont) {
    return CreateFontIndirectW(logfont);
}
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* metrics) {
    return GetTextMetricsW(hdc, metrics);
}
inline BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentPoint32W(hdc, text, count, size);
}
inline BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                                 SIZE* size) {
    return GetTextExtentExPointW(hdc, text, count, maxExtent, fit, dx, size);
}
inline int DrawTextEx(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format,
                      DRAWTEXTPARAMS* params) {
    return DrawTextExW(hdc, text, count, rect, format, params);
}
inline int DrawText(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    return DrawTextW(hdc, text, count, rect, format);
}
inline BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) {
    return TextOutW(hdc, x, y, text, count);
}
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                       UINT count, const int* dx) {
    return ExtTextOutW(hdc, x, y, options, rect, text, count, dx);
}
