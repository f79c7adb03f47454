#include "htmlui/frame_image_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/imaging/image_loader_testing.h"
#include "common/util/base64.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/gdiplus.h"
#include "platform/picture/picture_decoders.h"

namespace {

// A frame as engines hand it out: the info header, then the pixels in one block.
std::vector<BYTE> Frame(int width, int height, const std::vector<BYTE>& pixels) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixels.size());
    std::vector<BYTE> frame(sizeof(header));
    std::memcpy(frame.data(), &header, sizeof(header));
    frame.insert(frame.end(), pixels.begin(), pixels.end());
    return frame;
}

// 16 x 8 pixels, the top row first: the upper half red, the lower half blue.
std::vector<BYTE> UpperRedLowerBlue() {
    std::vector<BYTE> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            pixels.insert(pixels.end(), {BYTE(y < 4 ? 0 : 230), 0, BYTE(y < 4 ? 230 : 0), 0});
        }
    }
    return pixels;
}

haldor::picture::DecodedPicture DecodeText(const CString& text) {
    const CStringA base64(text);
    std::vector<BYTE> bytes(Base64DecodeTable::Base64DecodedLength(base64.GetLength()));
    SIZE_T room = bytes.size();
    Base64DecodeTable table;
    EXPECT_EQ(table.Base64Decode(base64.GetString(), base64.GetLength(), bytes.data(), &room),
              S_OK);
    bytes.resize(room);
    haldor::picture::DecodedPicture picture;
    EXPECT_EQ(haldor::picture::DecodePicture(bytes.data(), bytes.size(), &picture), S_OK);
    return picture;
}

class FrameImageEncodingTest : public ::testing::Test {
protected:
    FrameImageEncodingTest() {
        Gdiplus::GdiplusStartupInput input;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    ~FrameImageEncodingTest() override { Gdiplus::GdiplusShutdown(token); }

    ULONG_PTR token = 0;
};

TEST_F(FrameImageEncodingTest, TopDownAndBottomUpFramesBecomeTheSamePictureInEachType) {
    const std::vector<BYTE> topDown = UpperRedLowerBlue();
    std::vector<BYTE> bottomUp;
    for (int y = 7; y >= 0; --y) {
        bottomUp.insert(bottomUp.end(), topDown.begin() + y * 64, topDown.begin() + (y + 1) * 64);
    }
    const struct {
        const char* name;
        std::vector<BYTE> frame;
    } frames[] = {{"top-down", Frame(16, -8, topDown)}, {"bottom-up", Frame(16, 8, bottomUp)}};
    for (const auto& f : frames) {
        for (const char16_t* type : {u"jpeg", u"png", u"bmp"}) {
            SCOPED_TRACE(std::string(f.name) + " " + CStringA(type).GetString());
            CString text;
            ASSERT_EQ(EncodeFrameToBase64Image(text, f.frame.data(), type, 90), S_OK);
            // Standard alphabet, padded, one line.
            EXPECT_EQ(text.GetLength() % 4, 0);
            EXPECT_EQ(text.FindOneOf(u"\r\n"), -1);
            const haldor::picture::DecodedPicture picture = DecodeText(text);
            ASSERT_EQ(picture.width, 16);
            ASSERT_EQ(picture.height, 8);
            const BYTE* upper = picture.pixels.data() + (1 * 16 + 8) * 4;
            const BYTE* lower = picture.pixels.data() + (6 * 16 + 8) * 4;
            EXPECT_GT(upper[2], 200);
            EXPECT_LT(upper[0], 30);
            EXPECT_GT(lower[0], 200);
            EXPECT_LT(lower[2], 30);
        }
    }
}

TEST_F(FrameImageEncodingTest, AQualityAbove100OrNegativeIsSeventy) {
    std::vector<BYTE> noise(32 * 32 * 4);
    unsigned seed = 3;
    for (BYTE& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<BYTE>(seed >> 16);
    }
    const std::vector<BYTE> frame = Frame(32, 32, noise);
    CString seventy;
    ASSERT_EQ(EncodeFrameToBase64Image(seventy, frame.data(), u"jpeg", 70), S_OK);
    for (const LONG quality : {101, 500, -1}) {
        CString text;
        ASSERT_EQ(EncodeFrameToBase64Image(text, frame.data(), u"jpeg", quality), S_OK);
        EXPECT_EQ(text, seventy) << quality;
    }
    CString low;
    ASSERT_EQ(EncodeFrameToBase64Image(low, frame.data(), u"jpeg", 10), S_OK);
    EXPECT_LT(low.GetLength(), seventy.GetLength());
}

TEST_F(FrameImageEncodingTest, FailuresLeaveTheTextAsItWas) {
    const std::vector<BYTE> frame = Frame(16, 8, UpperRedLowerBlue());
    std::vector<BYTE> shortFrame = frame;
    // The header claims more pixels than a 16 x 8 picture has rows for: a bitmap GDI+ refuses.
    reinterpret_cast<BITMAPINFOHEADER*>(shortFrame.data())->biSizeImage = 16;
    const struct {
        const char* name;
        const BYTE* frame;
        const char16_t* type;
        HRESULT expected;
    } cases[] = {
        {"no encoder for the type", frame.data(), u"gif", E_FAIL},
        {"the type compares with case", frame.data(), u"JPEG", E_FAIL},
        {"not a type", frame.data(), u"", E_FAIL},
        {"pixels missing", shortFrame.data(), u"png", E_FAIL},
        {"no frame", nullptr, u"jpeg", E_POINTER},
    };
    for (const auto& c : cases) {
        CString text(u"kept");
        EXPECT_EQ(EncodeFrameToBase64Image(text, c.frame, c.type, 30), c.expected) << c.name;
        EXPECT_EQ(text, CString(u"kept")) << c.name;
    }
}

TEST_F(FrameImageEncodingTest, WithoutGdiplusRunningNothingIsEncoded) {
    Gdiplus::GdiplusShutdown(token);
    token = 0;
    // Pictures loaded by earlier tests of this process keep a session of their own.
    image_loader_testing::StopGdiplus();
    const std::vector<BYTE> frame = Frame(16, 8, UpperRedLowerBlue());
    CString text(u"kept");
    EXPECT_EQ(EncodeFrameToBase64Image(text, frame.data(), u"jpeg", 30), E_FAIL);
    EXPECT_EQ(text, CString(u"kept"));
}

}  // namespace
