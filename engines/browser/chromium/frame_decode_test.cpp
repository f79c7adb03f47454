#include "engines/browser/chromium/frame_decode.h"

#include <gtest/gtest.h>

namespace haldor::chromium {
namespace {

// A PNG of two pixels, opaque red and half-transparent blue, as the browser hands pictures over.
constexpr char kTwoPixels[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+"
    "KAAAADklEQVR4nGP4z8AAQg0AD3oDfnfpf5cAAAAASUVORK5CYII=";

TEST(FrameDecodeTest, APictureBecomesBgraWithItsAlpha) {
    DecodedFrame frame;
    ASSERT_EQ(DecodeFramePicture(kTwoPixels, &frame), S_OK);
    EXPECT_EQ(frame.width, 2);
    EXPECT_EQ(frame.height, 1);
    EXPECT_EQ(frame.pixels, (std::vector<BYTE>{0, 0, 255, 255, 255, 0, 0, 128}));
}

TEST(FrameDecodeTest, WhatIsNoPictureIsRefused) {
    DecodedFrame frame;
    EXPECT_EQ(DecodeFramePicture("", &frame), E_FAIL);
    EXPECT_EQ(DecodeFramePicture("aGVsbG8=", &frame), E_FAIL);  // "hello"
    const std::string cut(kTwoPixels, 40);
    EXPECT_EQ(DecodeFramePicture(cut, &frame), E_FAIL);
}

}  // namespace
}  // namespace haldor::chromium
