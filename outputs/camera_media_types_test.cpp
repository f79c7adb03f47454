#include "outputs/camera_media_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/settings/kv_node.h"
#include "common/util/base64.h"
#include "common/util/text_helpers.h"
#include "outputs/haldor_cam_format_conn.h"
#include "outputs/virtual_camera_source.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/dshow/media_type.h"
#include "platform/text/convert.h"

namespace {

KvNode ParsedCatalogue() {
    KvNode catalogue;
    EXPECT_EQ(catalogue.Parse(BuildCameraFormatCatalogue()), S_OK);
    return catalogue;
}

CString GuidText(const GUID& guid) {
    CString text;
    GuidToString(text, guid);
    return text;
}

TEST(CameraMediaTypesTest, TheCatalogueOffersEightyFormatsSubtypeFirstThenTheDefault) {
    const KvNode catalogue = ParsedCatalogue();
    EXPECT_EQ(catalogue.name, u"mtyp");
    EXPECT_TRUE(catalogue.value.IsEmpty());
    ASSERT_EQ(catalogue.children.size(), 81u);
    std::size_t index = 0;
    for (const GUID* subtype : kOfferedCameraSubtypes) {
        for (const SIZE& size : kOfferedCameraSizes) {
            const KvNode& entry = catalogue.children[index++];
            EXPECT_EQ(entry.name, u"format");
            CString text;
            entry.GetString(u"subtype", text, nullptr);
            EXPECT_EQ(text, GuidText(*subtype));
            AM_MEDIA_TYPE type{};
            ASSERT_TRUE(ReadMediaTypeList(type, entry));
            const VIDEOINFOHEADER* video = VideoInfoOf(type);
            ASSERT_NE(video, nullptr);
            EXPECT_EQ(video->bmiHeader.biWidth, size.cx);
            EXPECT_EQ(video->bmiHeader.biHeight, size.cy);
            EXPECT_EQ(video->AvgTimePerFrame, 333333);
            EXPECT_EQ(video->bmiHeader.biSizeImage, type.lSampleSize);
            FreeMediaType(type);
        }
    }
    EXPECT_EQ(catalogue.children[80].name, u"defaultformat");
    CString subtype;
    catalogue.children[80].GetString(u"subtype", subtype, nullptr);
    EXPECT_EQ(subtype, GuidText(MEDIASUBTYPE_NV12));
}

TEST(CameraMediaTypesTest, SampleSizesAndTheFormatBlockAreAsClientsReadThem) {
    const KvNode catalogue = ParsedCatalogue();
    // Entry 16 is 1920 x 1080 in every subtype's run of 20.
    const KvNode& nv12 = catalogue.children[16];
    const KvNode& rgb32 = catalogue.children[20 + 16];
    CString text;
    nv12.GetString(u"lSampleSize", text, nullptr);
    EXPECT_EQ(text, u"3110400");
    nv12.GetString(u"bufsize", text, nullptr);
    EXPECT_EQ(text, u"3110400");
    rgb32.GetString(u"lSampleSize", text, nullptr);
    EXPECT_EQ(text, u"8294400");
    catalogue.children[80].GetString(u"lSampleSize", text, nullptr);
    EXPECT_EQ(text, u"3110400");
    // The 88-byte block in base64, its padding escaped in the message text.
    nv12.GetString(u"format", text, nullptr);
    EXPECT_EQ(text.GetLength(), 120);
    EXPECT_TRUE(BuildCameraFormatCatalogue().Find(u"&eq;&eq;") >= 0);

    // RGB subtypes carry compression 0, the others their FourCC.
    AM_MEDIA_TYPE type{};
    ASSERT_TRUE(ReadMediaTypeList(type, rgb32));
    EXPECT_EQ(BitmapHeaderOf(type)->biCompression, 0u);
    FreeMediaType(type);
    ASSERT_TRUE(ReadMediaTypeList(type, nv12));
    EXPECT_EQ(BitmapHeaderOf(type)->biCompression, MEDIASUBTYPE_NV12.Data1);
    FreeMediaType(type);
}

TEST(CameraMediaTypesTest, AListWithoutAFieldIsRefusedAndOneWithItAllReadsBack) {
    AM_MEDIA_TYPE* offered = MakeOfferedCameraType(MEDIASUBTYPE_YUY2, 320, 240);
    ASSERT_NE(offered, nullptr);
    KvNode entry;
    entry.name = u"format";
    WriteMediaTypeList(*offered, false, entry);
    EXPECT_EQ(entry.Find(u"bufsize"), nullptr);
    AM_MEDIA_TYPE read{};
    ASSERT_TRUE(ReadMediaTypeList(read, entry));
    EXPECT_EQ(read.subtype, MEDIASUBTYPE_YUY2);
    ASSERT_EQ(read.cbFormat, offered->cbFormat);
    EXPECT_EQ(std::memcmp(read.pbFormat, offered->pbFormat, read.cbFormat), 0);
    FreeMediaType(read);

    for (const char16_t* field :
         {u"majortype", u"subtype", u"bFixedSizeSamples", u"bTemporalCompression", u"lSampleSize",
          u"formattype", u"format"}) {
        KvNode missing = entry;
        std::erase_if(missing.children, [&](const KvNode& child) { return child.name == field; });
        AM_MEDIA_TYPE refused{};
        EXPECT_FALSE(ReadMediaTypeList(refused, missing)) << Utf16ToUtf8(field);
        FreeMediaType(refused);
    }
    DeleteMediaType(offered);
}

// A format text that decodes to nothing still gives the type, without a format block.
TEST(CameraMediaTypesTest, AFormatThatDecodesToNothingGivesATypeWithoutABlock) {
    AM_MEDIA_TYPE* offered = MakeOfferedCameraType(MEDIASUBTYPE_NV12, 320, 180);
    ASSERT_NE(offered, nullptr);
    KvNode entry;
    entry.name = u"format";
    WriteMediaTypeList(*offered, false, entry);
    DeleteMediaType(offered);
    for (const char16_t* format : {u"", u"!!!!"}) {
        SCOPED_TRACE(Utf16ToUtf8(format));
        entry.SetString(u"format", CString(format));
        AM_MEDIA_TYPE read{};
        ASSERT_TRUE(ReadMediaTypeList(read, entry));
        EXPECT_EQ(read.majortype, MEDIATYPE_Video);
        EXPECT_EQ(read.subtype, MEDIASUBTYPE_NV12);
        EXPECT_EQ(read.formattype, FORMAT_VideoInfo);
        EXPECT_EQ(read.cbFormat, 0u);
        EXPECT_EQ(read.pbFormat, nullptr);
        FreeMediaType(read);
    }
}

// A block as large as the bound is read; one byte more is refused.
TEST(CameraMediaTypesTest, AFormatBlockIsTakenUpToItsBound) {
    AM_MEDIA_TYPE* offered = MakeOfferedCameraType(MEDIASUBTYPE_RGB32, 160, 90);
    ASSERT_NE(offered, nullptr);
    KvNode entry;
    entry.name = u"format";
    WriteMediaTypeList(*offered, false, entry);
    DeleteMediaType(offered);
    const struct {
        std::size_t size;
        bool taken;
    } cases[] = {{kMaxCameraFormatBlock, true}, {kMaxCameraFormatBlock + 1, false}};
    for (const auto& [size, taken] : cases) {
        SCOPED_TRACE(size);
        const std::vector<BYTE> block(size, 0x5A);
        CStringA encoded;
        ASSERT_EQ(Base64DecodeTable::Base64EncodeToString(block.data(), block.size(), encoded),
                  S_OK);
        entry.SetString(u"format", CString(Utf8ToUtf16(encoded.GetString()).c_str()));
        AM_MEDIA_TYPE read{};
        EXPECT_EQ(ReadMediaTypeList(read, entry), taken);
        if (taken) {
            ASSERT_EQ(read.cbFormat, size);
            EXPECT_EQ(std::memcmp(read.pbFormat, block.data(), size), 0);
        }
        FreeMediaType(read);
    }
}

TEST(CameraMediaTypesTest, AFormatBlockTooLargeForAnyHeaderIsRefused) {
    KvNode entry;
    entry.name = u"format";
    AM_MEDIA_TYPE* offered = MakeOfferedCameraType(MEDIASUBTYPE_RGB32, 160, 90);
    ASSERT_NE(offered, nullptr);
    WriteMediaTypeList(*offered, false, entry);
    DeleteMediaType(offered);
    // A megabyte of base64 from a client.
    entry.SetString(u"format", CString(std::u16string(1 << 20, u'A').c_str()));
    AM_MEDIA_TYPE read{};
    EXPECT_FALSE(ReadMediaTypeList(read, entry));
    FreeMediaType(read);
}

// A client's chosen type as the connection reads it: its size, header kind and alpha.
AM_MEDIA_TYPE VideoType(const GUID& formatType, ULONG blockBytes, LONG headerOffset, LONG width,
                        LONG height, const GUID& subtype = MEDIASUBTYPE_RGB32) {
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.subtype = subtype;
    type.formattype = formatType;
    type.cbFormat = blockBytes;
    type.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(blockBytes));
    std::memset(type.pbFormat, 0, blockBytes);
    if (blockBytes >= static_cast<ULONG>(headerOffset) + sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = width;
        header.biHeight = height;
        header.biCompression = 7;
        std::memcpy(type.pbFormat + headerOffset, &header, sizeof(header));
    }
    return type;
}

TEST(CameraClientFormatTest, OnlyAWholeVideoHeaderOfAUsableSizeGivesAPicture) {
    struct Case {
        const GUID* formatType;
        ULONG blockBytes;
        LONG headerOffset;
        LONG width;
        LONG height;
        HRESULT expected;
    };
    const Case cases[] = {
        {&FORMAT_VideoInfo, 88, 48, 640, 360, S_OK},
        {&FORMAT_VideoInfo2, 112, 72, 640, 360, S_OK},
        {&FORMAT_VideoInfo2, 100, 72, 640, 360, S_FALSE},
        {&FORMAT_VideoInfo, 80, 48, 640, 360, S_FALSE},
        {&FORMAT_VideoInfo, 88, 48, 0, 360, S_FALSE},
        {&FORMAT_VideoInfo, 88, 48, 640, -360, S_FALSE},
        {&FORMAT_VideoInfo, 88, 48, kMaxCameraClientSide, kMaxCameraClientSide, S_OK},
        // A client may not make the host compose an enormous picture.
        {&FORMAT_VideoInfo, 88, 48, kMaxCameraClientSide + 1, 360, S_FALSE},
        {&FORMAT_VideoInfo, 88, 48, 640, 1 << 30, S_FALSE},
        {&FORMAT_WaveFormatEx, 88, 48, 640, 360, S_FALSE},
    };
    for (const Case& test : cases) {
        AM_MEDIA_TYPE type = VideoType(*test.formatType, test.blockBytes, test.headerOffset,
                                       test.width, test.height);
        CZorvicStreamingOutputSet settings;
        EXPECT_EQ(CHaldorCamFormatConn::ReadOutputSet(type, settings), test.expected)
            << test.blockBytes << " " << test.width << "x" << test.height;
        if (test.expected == S_OK) {
            EXPECT_EQ(settings.width, test.width);
            EXPECT_EQ(settings.height, test.height);
            EXPECT_EQ(settings.aspectMode, u"letterbox");
            EXPECT_EQ(settings.mipmap, 1);
            EXPECT_EQ(settings.biCompression, 7u);
            EXPECT_EQ(settings.outArgb, 0u);
            EXPECT_EQ(settings.outPremul, 1u);
        }
        FreeMediaType(type);
    }
}

TEST(CameraClientFormatTest, AnArgbClientGetsAlphaUnpremultiplied) {
    AM_MEDIA_TYPE type = VideoType(FORMAT_VideoInfo, 88, 48, 320, 240, MEDIASUBTYPE_ARGB32);
    CZorvicStreamingOutputSet settings;
    ASSERT_EQ(CHaldorCamFormatConn::ReadOutputSet(type, settings), S_OK);
    EXPECT_EQ(settings.outArgb, 1u);
    EXPECT_EQ(settings.outPremul, 0u);
    FreeMediaType(type);
}

TEST(VirtualCameraSourceTest, TheSourceTextNamesThePicture) {
    struct Case {
        const char16_t* text;
        const char16_t* sourceId;
        INT sourceKind;
    };
    const Case cases[] = {
        {u"direct,workspace-3", u"workspace-3", kOutputSourceView},
        {u"view,2", u"workspace_wm-2", kOutputSourceView},
        {u"videoitem,i1,x", u"i1,x", kOutputSourceItem},
        {u"videoitemsource,i2", u"i2", kOutputSourceItemSource},
        {u"scene,{S}", u"{S}", kOutputSourceScene},
        {u"View,2", u"workspace_wm-0", kOutputSourceView},
        {u"view", u"workspace_wm-0", kOutputSourceView},
        {u"", u"workspace_wm-0", kOutputSourceView},
        {u"videoitem,", u"workspace_wm-0", kOutputSourceView},
    };
    for (const Case& test : cases) {
        CZorvicStreamingOutputSet settings;
        settings.sourceKind = 9;
        ReadVirtualCameraSource(test.text, settings);
        EXPECT_EQ(settings.sourceId, test.sourceId) << Utf16ToUtf8(test.text);
        EXPECT_EQ(settings.sourceKind, test.sourceKind) << Utf16ToUtf8(test.text);
    }
}

}  // namespace
