#include "common/imaging/raw_video_subtypes.h"

#include <algorithm>

#include "platform/dshow/media_subtypes.h"
#include "platform/gdi/bitmap_layout.h"

const FourccSubtypeMap::Entry* FourccSubtypeMap::find(DWORD fourcc) const {
    const Entry* it = std::lower_bound(begin(), end(), fourcc,
                                       [](const Entry& e, DWORD code) { return e.fourcc < code; });
    return it != end() && it->fourcc == fourcc ? it : nullptr;
}

GUID FourccSubtypeMap::operator[](DWORD fourcc) const {
    const Entry* entry = find(fourcc);
    return entry ? entry->subtype : GUID_NULL;
}

constinit const FourccSubtypeMap RawVideoSubtypeMap({{
    {MAKEFOURCC('A', 'B', 'G', 'R'), MEDIASUBTYPE_ARGB32},
    {MAKEFOURCC('4', 'B', 'G', 'R'), MEDIASUBTYPE_RGB32},
    {MAKEFOURCC('3', 'B', 'G', 'R'), MEDIASUBTYPE_RGB24},
    {MAKEFOURCC('A', 'Y', 'U', 'V'), MEDIASUBTYPE_AYUV},
    {MAKEFOURCC('Y', 'U', 'Y', '2'), MEDIASUBTYPE_YUY2},
    {MAKEFOURCC('U', 'Y', 'V', 'Y'), MEDIASUBTYPE_UYVY},
    {MAKEFOURCC('N', 'V', '1', '2'), MEDIASUBTYPE_NV12},
    {MAKEFOURCC('Y', 'V', '1', '2'), MEDIASUBTYPE_YV12},
}});
