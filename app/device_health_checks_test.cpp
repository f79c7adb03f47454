#include "app/device_health_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DeviceHealthChecksTest, DriftBeyondTwoThousandEitherWayRestarts) {
    const struct {
        LONG value;
        bool exceeded;
    } cases[] = {{2500, true},  {-2500, true},  {2001, true}, {-2001, true},
                 {2000, false}, {-2000, false}, {0, false},   {LONG(0x80000000), true}};
    for (const auto& c : cases) {
        EXPECT_EQ(AudioDriftExceeded(static_cast<DWORD>(c.value)), c.exceeded) << c.value;
    }
}

TEST(DeviceHealthChecksTest, OnlyWholeVideoHeadersGiveTheInputSize) {
    struct SizeCase {
        std::string name;
        GUID format;
        ULONG blockSize;
        SIZE expected;
    };
    const std::vector<SizeCase> cases = {
        {"video info", FORMAT_VideoInfo, sizeof(VIDEOINFOHEADER), {1280, 720}},
        {"video info one byte short", FORMAT_VideoInfo, sizeof(VIDEOINFOHEADER) - 1, {0, 0}},
        {"video info 2", FORMAT_VideoInfo2, sizeof(VIDEOINFOHEADER2), {1280, 720}},
        {"video info 2 one byte short", FORMAT_VideoInfo2, sizeof(VIDEOINFOHEADER2) - 1, {0, 0}},
        {"another format", FORMAT_MPEGVideo, sizeof(VIDEOINFOHEADER2), {0, 0}},
    };
    for (const SizeCase& c : cases) {
        // A block big enough for either header, with the bitmap header where each keeps it.
        std::vector<BYTE> block(sizeof(VIDEOINFOHEADER2), 0);
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(block.data());
        auto* info2 = reinterpret_cast<VIDEOINFOHEADER2*>(block.data());
        if (c.format == FORMAT_VideoInfo2) {
            info2->bmiHeader.biWidth = 1280;
            info2->bmiHeader.biHeight = 720;
        } else {
            info->bmiHeader.biWidth = 1280;
            info->bmiHeader.biHeight = 720;
        }
        AM_MEDIA_TYPE type{};
        type.formattype = c.format;
        type.cbFormat = c.blockSize;
        type.pbFormat = block.data();
        const SIZE size = CaptureFormatSize(type);
        EXPECT_EQ(size.cx, c.expected.cx) << c.name;
        EXPECT_EQ(size.cy, c.expected.cy) << c.name;
    }
    AM_MEDIA_TYPE empty{};
    empty.formattype = FORMAT_VideoInfo;
    empty.cbFormat = sizeof(VIDEOINFOHEADER);
    EXPECT_EQ(CaptureFormatSize(empty).cx, 0);  // no block at all
}

}  // namespace
