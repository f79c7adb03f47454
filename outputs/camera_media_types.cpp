#include "outputs/camera_media_types.h"

#include <cstring>
#include <vector>

#include "common/util/base64.h"
#include "common/util/text_helpers.h"
#include "platform/base/guid_text.h"
#include "platform/com/task_mem.h"
#include "platform/text/convert.h"
#include "platform/text/number_parse.h"

namespace {

WORD OfferedBitCount(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_NV12) {
        return 12;
    }
    return subtype == MEDIASUBTYPE_YUY2 ? 16 : 32;
}

bool IsRgbCameraSubtype(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_ARGB32 ||
           subtype == MEDIASUBTYPE_RGB24;
}

// NV12 is sized for even sides; the others as rows of whole 32-bit words.
DWORD OfferedImageSize(const GUID& subtype, LONG width, LONG height, WORD bits) {
    const ULONGLONG w = static_cast<ULONGLONG>(width < 0 ? -static_cast<LONGLONG>(width) : width);
    const ULONGLONG h =
        static_cast<ULONGLONG>(height < 0 ? -static_cast<LONGLONG>(height) : height);
    if (subtype == MEDIASUBTYPE_NV12) {
        return static_cast<DWORD>(((w + 1) & ~1ULL) * ((h + 1) & ~1ULL) * 3 / 2);
    }
    return static_cast<DWORD>(((w * bits + 31) / 8 & ~3ULL) * h);
}

CString CameraGuidText(const GUID& guid) {
    CString text;
    GuidToString(text, guid);
    return text;
}

GUID CameraGuidOf(const CString& text) {
    GUID guid = GUID_NULL;
    if (FAILED(IIDFromString(text.GetString(), &guid))) {
        guid = GUID_NULL;
    }
    return guid;
}

bool ReadTypeField(const KvNode& entry, const WCHAR* name, CString& text) {
    return entry.GetString(name, text, u"");
}

}  // namespace

AM_MEDIA_TYPE* MakeOfferedCameraType(const GUID& subtype, LONG width, LONG height) {
    VIDEOINFOHEADER info{};
    info.AvgTimePerFrame = kOfferedCameraFrameTime;
    BITMAPINFOHEADER& bitmap = info.bmiHeader;
    bitmap.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.biWidth = width;
    bitmap.biHeight = height;
    bitmap.biPlanes = 1;
    bitmap.biBitCount = OfferedBitCount(subtype);
    bitmap.biCompression = IsRgbCameraSubtype(subtype) ? BI_RGB : subtype.Data1;
    bitmap.biSizeImage = OfferedImageSize(subtype, width, height, bitmap.biBitCount);

    AM_MEDIA_TYPE offered{};
    offered.majortype = MEDIATYPE_Video;
    offered.subtype = subtype;
    offered.bFixedSizeSamples = TRUE;
    offered.bTemporalCompression = FALSE;
    offered.lSampleSize = bitmap.biSizeImage;
    offered.formattype = FORMAT_VideoInfo;
    offered.cbFormat = sizeof(info);
    offered.pbFormat = reinterpret_cast<BYTE*>(&info);
    return CreateMediaType(&offered);
}

void WriteMediaTypeList(const AM_MEDIA_TYPE& type, bool withBufferSize, KvNode& entry) {
    entry.SetString(u"majortype", CameraGuidText(type.majortype));
    entry.SetString(u"subtype", CameraGuidText(type.subtype));
    entry.SetInt(u"bFixedSizeSamples", type.bFixedSizeSamples);
    entry.SetInt(u"bTemporalCompression", type.bTemporalCompression);
    CString number;
    number.Format(u"%u", type.lSampleSize);
    entry.SetString(u"lSampleSize", number);
    entry.SetString(u"formattype", CameraGuidText(type.formattype));
    if (type.pbFormat != nullptr && type.cbFormat != 0) {
        CStringA encoded;
        if (SUCCEEDED(
                Base64DecodeTable::Base64EncodeToString(type.pbFormat, type.cbFormat, encoded))) {
            entry.SetString(u"format", CString(Utf8ToUtf16(encoded.GetString()).c_str()));
        }
    }
    if (withBufferSize) {
        entry.SetString(u"bufsize", number);
    }
}

bool ReadMediaTypeList(AM_MEDIA_TYPE& type, const KvNode& entry) {
    CString majortype;
    CString subtype;
    CString fixedSize;
    CString temporal;
    CString sampleSize;
    CString formattype;
    CString format;
    if (!ReadTypeField(entry, u"majortype", majortype) ||
        !ReadTypeField(entry, u"subtype", subtype) ||
        !ReadTypeField(entry, u"bFixedSizeSamples", fixedSize) ||
        !ReadTypeField(entry, u"bTemporalCompression", temporal) ||
        !ReadTypeField(entry, u"lSampleSize", sampleSize) ||
        !ReadTypeField(entry, u"formattype", formattype) ||
        !ReadTypeField(entry, u"format", format)) {
        return false;
    }
    // Base64 needs at least four characters for three bytes: a longer text cannot be a block
    // this server keeps.
    if (static_cast<std::size_t>(format.GetLength()) > kMaxCameraFormatBlock * 4 / 3 + 4) {
        return false;
    }
    const std::string characters = Utf16ToUtf8(format.str());
    const Base64DecodeTable decoder;
    std::vector<BYTE> block(Base64DecodeTable::Base64DecodedLength(characters.size()));
    SIZE_T decoded = block.size();
    // An empty text decodes to nothing: the type then has no format block, which is no failure.
    if (!block.empty() && (FAILED(decoder.Base64Decode(characters.data(), characters.size(),
                                                       block.data(), &decoded)) ||
                           decoded > kMaxCameraFormatBlock)) {
        return false;
    }
    type = AM_MEDIA_TYPE{};
    type.majortype = CameraGuidOf(majortype);
    type.subtype = CameraGuidOf(subtype);
    type.bFixedSizeSamples = ParseLong(fixedSize.GetString(), 10);
    type.bTemporalCompression = ParseLong(temporal.GetString(), 10);
    type.lSampleSize = ParseULong(sampleSize.GetString(), 10);
    type.formattype = CameraGuidOf(formattype);
    if (decoded != 0) {
        type.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(decoded));
        if (type.pbFormat == nullptr) {
            return false;
        }
        std::memcpy(type.pbFormat, block.data(), decoded);
        type.cbFormat = static_cast<ULONG>(decoded);
    }
    return true;
}

CString BuildCameraFormatCatalogue() {
    KvNode catalogue;
    catalogue.name = u"mtyp";
    auto add = [&](const WCHAR* name, const GUID& subtype, SIZE size) {
        AM_MEDIA_TYPE* type = MakeOfferedCameraType(subtype, size.cx, size.cy);
        if (type == nullptr) {
            return;
        }
        KvNode& entry = catalogue.children.emplace_back();
        entry.name = name;
        WriteMediaTypeList(*type, true, entry);
        DeleteMediaType(type);
    };
    for (const GUID* subtype : kOfferedCameraSubtypes) {
        for (const SIZE& size : kOfferedCameraSizes) {
            add(u"format", *subtype, size);
        }
    }
    add(u"defaultformat", MEDIASUBTYPE_NV12, SIZE{1920, 1080});
    CString text;
    catalogue.Write(text);
    return text;
}
