#include "platform/dshow/media_type.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/com_object.h"
#include "platform/com/task_mem.h"

namespace {

// A type whose block is `size` bytes of zeros, of the given format type.
AM_MEDIA_TYPE TypeWithBlock(const GUID& formatType, ULONG size) {
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.formattype = formatType;
    type.cbFormat = size;
    type.pbFormat = size != 0 ? static_cast<BYTE*>(CoTaskMemAlloc(size)) : nullptr;
    if (size != 0) {
        std::memset(type.pbFormat, 0, size);
    }
    return type;
}

struct BlockCase {
    GUID formatType;
    ULONG size;
    bool videoInfo;
    bool videoInfo2;
};

TEST(MediaTypeTest, VideoHeadersNeedTheirFormatTypeAndAWholeBlock) {
    const BlockCase cases[] = {
        {FORMAT_VideoInfo, 88, true, false},    {FORMAT_VideoInfo, 87, false, false},
        {FORMAT_MPEGVideo, 88, true, false},    {FORMAT_VideoInfo2, 112, false, true},
        {FORMAT_VideoInfo2, 111, false, false}, {FORMAT_MPEG2Video, 200, false, true},
        {FORMAT_VideoInfo2, 88, false, false},  {FORMAT_WaveFormatEx, 112, false, false},
        {FORMAT_VideoInfo, 0, false, false},
    };
    for (const BlockCase& c : cases) {
        AM_MEDIA_TYPE type = TypeWithBlock(c.formatType, c.size);
        EXPECT_EQ(VideoInfoOf(type) != nullptr, c.videoInfo) << c.size;
        EXPECT_EQ(VideoInfo2Of(type) != nullptr, c.videoInfo2) << c.size;
        EXPECT_EQ(BitmapHeaderOf(type) != nullptr, c.videoInfo || c.videoInfo2) << c.size;
        FreeMediaType(type);
    }
}

TEST(MediaTypeTest, BitmapHeaderSitsAtItsPublishedOffset) {
    AM_MEDIA_TYPE type = TypeWithBlock(FORMAT_VideoInfo2, 112);
    LONG width = 1920;
    std::memcpy(type.pbFormat + 72 + 4, &width, sizeof width);
    EXPECT_EQ(BitmapHeaderOf(type)->biWidth, 1920);
    FreeMediaType(type);
}

TEST(MediaTypeTest, WaveFormatMustHoldTheExtraBytesItDeclares) {
    AM_MEDIA_TYPE type = TypeWithBlock(FORMAT_WaveFormatEx, sizeof(WAVEFORMATEX));
    EXPECT_NE(WaveFormatOf(type), nullptr);
    reinterpret_cast<WAVEFORMATEX*>(type.pbFormat)->cbSize = WAVEFORMATEXTENSIBLE_EXTRA;
    EXPECT_EQ(WaveFormatOf(type), nullptr);
    FreeMediaType(type);
    type = TypeWithBlock(FORMAT_WaveFormatEx, sizeof(WAVEFORMATEXTENSIBLE));
    reinterpret_cast<WAVEFORMATEX*>(type.pbFormat)->cbSize = WAVEFORMATEXTENSIBLE_EXTRA;
    EXPECT_NE(WaveFormatOf(type), nullptr);
    FreeMediaType(type);
    type = TypeWithBlock(FORMAT_WaveFormatEx, 17);
    EXPECT_EQ(WaveFormatOf(type), nullptr);
    FreeMediaType(type);
}

TEST(MediaTypeTest, CopiesAreDeepAndFreeingReleasesTheirObject) {
    const LONG before = CUnknown::ObjectsActive();
    AM_MEDIA_TYPE source = TypeWithBlock(FORMAT_VideoInfo, 88);
    source.pbFormat[0] = 42;
    source.pUnk = new ComObject<IUnknown>();
    source.pUnk->AddRef();

    AM_MEDIA_TYPE* copy = CreateMediaType(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->pbFormat, source.pbFormat);
    EXPECT_EQ(copy->pbFormat[0], 42);
    EXPECT_EQ(copy->pUnk, source.pUnk);
    FreeMediaType(source);
    EXPECT_EQ(source.pbFormat, nullptr);
    EXPECT_EQ(source.cbFormat, 0u);
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 1);  // the copy still holds the object
    DeleteMediaType(copy);
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
    DeleteMediaType(nullptr);
}

TEST(MediaTypeTest, CopyRefusesASizeWithoutBlock) {
    AM_MEDIA_TYPE source{};
    source.cbFormat = 88;
    AM_MEDIA_TYPE target{};
    EXPECT_EQ(CopyMediaType(&target, &source), E_INVALIDARG);
    EXPECT_EQ(CopyMediaType(nullptr, &source), E_POINTER);
    EXPECT_EQ(CreateMediaType(&source), nullptr);
}

}  // namespace
