// Media types: AM_MEDIA_TYPE with its format block, the video and audio format blocks with their
// published layouts, and the major type and format type GUIDs.
//
// A format block is only ever read through the checked accessors below: they look at the format
// type and at cbFormat before handing out a typed pointer, so a short or mislabelled block is
// refused instead of being read past its end.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/unknown.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/gdi/bitmap_layout.h"

// 100-nanosecond units.
using REFERENCE_TIME = LONGLONG;

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;  // task memory (CoTaskMemAlloc), cbFormat bytes
};
static_assert(sizeof(AM_MEDIA_TYPE) == 88);

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48);

struct VIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    DWORD dwInterlaceFlags;
    DWORD dwCopyProtectFlags;
    DWORD dwPictAspectRatioX;
    DWORD dwPictAspectRatioY;
    DWORD dwControlFlags;
    DWORD dwReserved2;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER2) == 112);
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72);

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;  // bytes of extra format information after the structure
};

struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

// The extra size an extensible format declares.
constexpr WORD WAVEFORMATEXTENSIBLE_EXTRA = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);

inline constexpr GUID MEDIATYPE_Video = FourccSubtype(0x73646976);        // 'vids'
inline constexpr GUID MEDIATYPE_Audio = FourccSubtype(0x73647561);        // 'auds'
inline constexpr GUID MEDIATYPE_Interleaved = FourccSubtype(0x73766169);  // 'iavs'
inline constexpr GUID MEDIATYPE_Stream{
    0xE436EB83, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

inline constexpr GUID FORMAT_None{
    0x0F6417D6, 0xC318, 0x11D0, {0xA4, 0x3F, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
inline constexpr GUID FORMAT_VideoInfo{
    0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr GUID FORMAT_WaveFormatEx{
    0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr GUID FORMAT_MPEGVideo{
    0x05589F82, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr GUID FORMAT_VideoInfo2{
    0xF72A76A0, 0xEB0A, 0x11D0, {0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA}};
inline constexpr GUID FORMAT_MPEG2Video{
    0xE06D80E3, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};

inline constexpr GUID MEDIASUBTYPE_PCM = FourccSubtype(WAVE_FORMAT_PCM);
inline constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = FourccSubtype(WAVE_FORMAT_IEEE_FLOAT);
inline constexpr GUID KSDATAFORMAT_SUBTYPE_PCM = MEDIASUBTYPE_PCM;
inline constexpr GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = MEDIASUBTYPE_IEEE_FLOAT;

// The video header of a FORMAT_VideoInfo or FORMAT_MPEGVideo type whose block holds at least a
// whole VIDEOINFOHEADER; null otherwise (including a missing block).
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type);
// The same for FORMAT_VideoInfo2 and FORMAT_MPEG2Video with a whole VIDEOINFOHEADER2.
const VIDEOINFOHEADER2* VideoInfo2Of(const AM_MEDIA_TYPE& type);
// The bitmap header of either video header, or null.
const BITMAPINFOHEADER* BitmapHeaderOf(const AM_MEDIA_TYPE& type);
// The wave format of a FORMAT_WaveFormatEx type whose block holds the structure and the extra
// bytes it declares; null otherwise.
const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type);
// 32-bit IEEE float samples: tag 3, or an extensible format (with its whole extension) of the
// float sub-format.
bool IsFloatWaveFormat(const WAVEFORMATEX& format);
// 32-bit IEEE float samples (tag 3) of `channels` channels at `rate` frames a second, with its
// block alignment and byte rate.
WAVEFORMATEX FloatWaveFormat(WORD channels, DWORD rate);

// Frees the format block and releases pUnk, leaving the type with no block; the structure itself
// stays the caller's.
void FreeMediaType(AM_MEDIA_TYPE& type);
// FreeMediaType, then frees the structure (task memory). Null is allowed.
void DeleteMediaType(AM_MEDIA_TYPE* type);
// A deep copy into `target` (whose old contents are not freed): S_OK, E_POINTER, E_OUTOFMEMORY
// (target left with no block), E_INVALIDARG for a source whose cbFormat has no block behind it.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A deep copy in new task memory, or null (out of memory or a bad source).
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
