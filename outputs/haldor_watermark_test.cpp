#include "outputs/haldor_watermark.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/dshow/media_type_entries.h"

namespace {

using haldor::devices::MakeVideoType;
using haldor::devices::NewMediaType;

std::vector<BYTE> PixelAt(const WatermarkPicture& picture, UINT x, UINT rowFromBottom) {
    const std::size_t at = (std::size_t{rowFromBottom} * picture.width + x) * 4;
    return {picture.pixels.begin() + at, picture.pixels.begin() + at + 4};
}

ComPtr<CHaldorWatermark> MakeWatermark() {
    HRESULT result = S_OK;
    ComPtr<CHaldorWatermark> watermark(new CHaldorWatermark(nullptr, &result));
    EXPECT_EQ(result, S_OK);
    return watermark;
}

// Hands the filter one frame of `subtype` through its input pin, the type with the sample.
HRESULT TransformFrame(CHaldorWatermark& filter, const GUID& subtype, LONG width, LONG height,
                       std::vector<BYTE>& frame, int header = 1) {
    ComPtr<IPin> pin;
    filter.FindPin(u"In", pin.GetAddressOf());
    ComPtr<IMemInputPin> input;
    pin.As(&input);
    ComPtr<IMediaSample> sample(new CMediaSample(frame.data(), static_cast<LONG>(frame.size())));
    AM_MEDIA_TYPE* type = NewMediaType(MakeVideoType(subtype, width, height, 333333, header));
    sample->SetMediaType(type);
    DeleteMediaType(type);
    return input->Receive(sample.Get());
}

TEST(HaldorWatermarkTest, ThePicturesLoadInTheirOrderBottomRowFirstInBothForms) {
    ComPtr<CHaldorWatermark> watermark = MakeWatermark();
    // Resources 158, 162, 161, 160 and 159.
    const SIZE sizes[] = {{181, 48}, {140, 39}, {139, 39}, {118, 34}, {99, 28}};
    for (std::size_t index = 0; index < 5; ++index) {
        const WatermarkPicture& rgb = watermark->m_rgbPictures[index];
        const WatermarkPicture& yuv = watermark->m_yuvPictures[index];
        ASSERT_EQ(rgb.width, static_cast<UINT>(sizes[index].cx));
        ASSERT_EQ(rgb.height, static_cast<UINT>(sizes[index].cy));
        ASSERT_EQ(rgb.pixels.size(), std::size_t{rgb.width} * rgb.height * 4);
        ASSERT_EQ(yuv.width, rgb.width);
        ASSERT_EQ(yuv.height, rgb.height);
        // The red rule runs along the picture's top, the last row in memory.
        EXPECT_EQ(PixelAt(rgb, 0, rgb.height - 1), (std::vector<BYTE>{0, 0, 255, 255}));
        // White in the middle becomes studio-range white; the alpha stays.
        const UINT middle = rgb.height / 2;
        EXPECT_EQ(PixelAt(rgb, rgb.width / 2, middle), (std::vector<BYTE>{255, 255, 255, 255}));
        EXPECT_EQ(PixelAt(yuv, yuv.width / 2, middle), (std::vector<BYTE>{128, 128, 233, 255}));
        // Red: Y 16 + 65, U 128 - 37, V 128 + 111.
        EXPECT_EQ(PixelAt(yuv, 0, yuv.height - 1), (std::vector<BYTE>{239, 91, 81, 255}));
        // The translucent field keeps its alpha in both forms.
        EXPECT_EQ(PixelAt(rgb, 0, 0)[3], 128);
        EXPECT_EQ(PixelAt(yuv, 0, 0)[3], 128);
    }
}

TEST(HaldorWatermarkTest, APictureThatDiffersFromItsDigestFailsTheConstruction) {
    for (std::size_t wrong = 0; wrong < 5; ++wrong) {
        std::array<std::uint32_t, 5> digests = kWatermarkPictureDigests;
        digests[wrong] ^= 1;
        HRESULT result = S_OK;
        ComPtr<CHaldorWatermark> watermark(new CHaldorWatermark(nullptr, digests, &result));
        EXPECT_EQ(result, E_FAIL) << wrong;
        EXPECT_TRUE(watermark->m_rgbPictures[wrong].pixels.empty()) << wrong;
        EXPECT_TRUE(watermark->m_yuvPictures[wrong].pixels.empty()) << wrong;
    }
}

TEST(HaldorWatermarkTest, ThePictureAndItsPlaceFollowTheFrameSize) {
    const WatermarkSizes sizes = {SIZE{181, 48}, {140, 39}, {139, 39}, {118, 34}, {99, 28}};
    struct Case {
        LONG width, height;
        std::size_t picture;
        RECT rect;
    };
    const Case cases[] = {
        // The largest fits a fifth of the frame and sits in the inset area's corner.
        {1920, 1080, 0, {1547, 924, 1728, 972}},
        {640, 360, 3, {576 - 118, 324 - 34, 576, 324}},
        // None fits a fifth: the smallest, unscaled in the inset area.
        {320, 180, 4, {288 - 99, 162 - 28, 288, 162}},
        // The inset area is narrower than the picture: it widens to the whole frame.
        {100, 50, 4, {1, 17, 100, 45}},
        // Too small even then: scaled to the width, aspect kept.
        {60, 40, 4, {0, 20, 60, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const WatermarkPlacement placement = PlaceWatermark(c.width, c.height, sizes);
        EXPECT_EQ(placement.picture, c.picture);
        EXPECT_EQ(placement.rect.left, c.rect.left);
        EXPECT_EQ(placement.rect.top, c.rect.top);
        EXPECT_EQ(placement.rect.right, c.rect.right);
        EXPECT_EQ(placement.rect.bottom, c.rect.bottom);
    }
}

TEST(HaldorWatermarkTest, TakesRgb32Yuy2AndAyuvWithAVideoInfoBlockOnly) {
    ComPtr<CHaldorWatermark> filter = MakeWatermark();
    struct Case {
        const GUID* subtype;
        int header;
        HRESULT expected;
    };
    const Case cases[] = {
        {&MEDIASUBTYPE_RGB32, 1, S_OK},
        {&MEDIASUBTYPE_YUY2, 1, S_OK},
        {&MEDIASUBTYPE_AYUV, 1, S_OK},
        {&MEDIASUBTYPE_NV12, 1, VFW_E_TYPE_NOT_ACCEPTED},
        {&MEDIASUBTYPE_ARGB32, 1, VFW_E_TYPE_NOT_ACCEPTED},
        {&MEDIASUBTYPE_RGB32, 2, VFW_E_TYPE_NOT_ACCEPTED},
    };
    for (const Case& c : cases) {
        AM_MEDIA_TYPE* type = NewMediaType(MakeVideoType(*c.subtype, 64, 36, 333333, c.header));
        EXPECT_EQ(filter->CheckInputType(type), c.expected);
        DeleteMediaType(type);
    }
    EXPECT_EQ(filter->CheckInputType(nullptr), E_POINTER);
}

TEST(HaldorWatermarkTest, AnRgbFramesBottomRightCornerIsPaintedAtItsTopDownPlace) {
    ComPtr<CHaldorWatermark> filter = MakeWatermark();
    const LONG width = 320;
    const LONG height = 180;
    std::vector<BYTE> frame(static_cast<std::size_t>(width) * height * 4, 0);
    ASSERT_EQ(TransformFrame(*filter, MEDIASUBTYPE_RGB32, width, height, frame), S_OK);
    // The 99 × 28 picture at (189, 134): its red top row is frame row 134 from the top, which
    // RGB32 keeps at memory row 180 - 1 - 134.
    auto colour = [&](LONG x, LONG yFromTop) {
        const std::size_t at = (static_cast<std::size_t>(height - 1 - yFromTop) * width + x) * 4;
        return std::vector<BYTE>(frame.begin() + at, frame.begin() + at + 3);
    };
    EXPECT_EQ(colour(189, 134), (std::vector<BYTE>{0, 0, 255}));
    EXPECT_EQ(colour(189 + 49, 134 + 14), (std::vector<BYTE>{255, 255, 255}));
    // Outside the rectangle nothing changed.
    EXPECT_EQ(colour(188, 134), (std::vector<BYTE>{0, 0, 0}));
    EXPECT_EQ(colour(189, 133), (std::vector<BYTE>{0, 0, 0}));
}

TEST(HaldorWatermarkTest, AYuy2RectangleFromAnOddColumnKeepsThePairAndAveragesItsChroma) {
    ComPtr<CHaldorWatermark> filter = MakeWatermark();
    // 100 × 50: the picture lands at x 1, the odd column of the pair (0, 1).
    const LONG width = 100;
    const LONG height = 50;
    std::vector<BYTE> frame(static_cast<std::size_t>(width) * height * 2);
    for (std::size_t at = 0; at < frame.size(); at += 4) {
        frame[at] = 16, frame[at + 1] = 100, frame[at + 2] = 20, frame[at + 3] = 200;
    }
    ASSERT_EQ(TransformFrame(*filter, MEDIASUBTYPE_YUY2, width, height, frame), S_OK);
    // Row 17 is the picture's red top row: column 0 keeps its luma, column 1 is red's, and the
    // pair's chroma is the mean of the frame's (100, 200) and red's (91, 239), rounded down.
    const BYTE* pair = &frame[17 * width * 2];
    EXPECT_EQ(pair[0], 16);
    EXPECT_EQ(pair[2], 81);
    EXPECT_EQ(pair[1], (100 + 91) / 2);
    EXPECT_EQ(pair[3], (200 + 239) / 2);
    // A row above the picture is as it was.
    const BYTE* above = &frame[16 * width * 2];
    EXPECT_EQ((std::vector<BYTE>(above, above + 4)), (std::vector<BYTE>{16, 100, 20, 200}));
}

TEST(HaldorWatermarkTest, WithoutThePaintFlagFramesPassUntouched) {
    ComPtr<CHaldorWatermark> filter = MakeWatermark();
    ULONGLONG flags = 0;
    ASSERT_EQ(filter->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(filter->TestFlagBits(3), S_FALSE);
    EXPECT_EQ(filter->TestFlagBits(1), S_OK);
    EXPECT_EQ(filter->GetFlags(nullptr), E_POINTER);
    ASSERT_EQ(filter->ClearFlagBits(1), S_OK);
    EXPECT_EQ(filter->TestFlagBits(1), S_FALSE);
    for (const GUID* subtype : {&MEDIASUBTYPE_RGB32, &MEDIASUBTYPE_YUY2, &MEDIASUBTYPE_AYUV}) {
        std::vector<BYTE> frame(320 * 180 * 4);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<BYTE>(i * 7);
        }
        const std::vector<BYTE> before = frame;
        ASSERT_EQ(TransformFrame(*filter, *subtype, 320, 180, frame), S_OK);
        EXPECT_EQ(frame, before);
    }
    // The word as a whole, and its bits, come back.
    ASSERT_EQ(filter->SetFlags(0x20000000001ULL), S_OK);
    ASSERT_EQ(filter->SetFlagBits(4), S_OK);
    filter->GetFlags(&flags);
    EXPECT_EQ(flags, 0x20000000005ULL);
}

TEST(HaldorWatermarkTest, AShortSampleOrATopDownFrameIsRefusedUnwritten) {
    ComPtr<CHaldorWatermark> filter = MakeWatermark();
    // One row short of a 320 × 180 RGB32 frame.
    std::vector<BYTE> shortFrame(320 * 179 * 4, 0);
    const std::vector<BYTE> before = shortFrame;
    EXPECT_EQ(TransformFrame(*filter, MEDIASUBTYPE_RGB32, 320, 180, shortFrame), E_INVALIDARG);
    EXPECT_EQ(shortFrame, before);
    std::vector<BYTE> topDown(320 * 180 * 4, 0);
    EXPECT_EQ(TransformFrame(*filter, MEDIASUBTYPE_RGB32, 320, -180, topDown),
              VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(topDown, std::vector<BYTE>(320 * 180 * 4, 0));
}

TEST(HaldorWatermarkTest, AnswersItsFilterAndFlagInterfacesAsOneObject) {
    ComPtr<CHaldorWatermark> filter = MakeWatermark();
    ComPtr<IJXFilterProp> flags;
    ASSERT_EQ(filter.As(&flags), S_OK);
    ComPtr<IBaseFilter> base;
    ASSERT_EQ(flags.As(&base), S_OK);
    EXPECT_EQ(base.Get(), static_cast<IBaseFilter*>(filter.Get()));
    ComPtr<IPersist> persist;
    EXPECT_EQ(base.As(&persist), S_OK);
    FILTER_INFO info{};
    ASSERT_EQ(base->QueryFilterInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.achName), u"HaldorWatermark");
}

}  // namespace
