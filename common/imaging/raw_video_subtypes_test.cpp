#include "common/imaging/raw_video_subtypes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gdi/bitmap_layout.h"

namespace {

TEST(RawVideoSubtypeMapTest, HoldsTheEightCodesInOrder) {
    struct Case {
        DWORD fourcc;
        GUID subtype;
    };
    // The published subtypes, written out here independently of the platform header.
    const Case cases[] = {
        {MAKEFOURCC('A', 'B', 'G', 'R'),
         {0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}}},
        {MAKEFOURCC('4', 'B', 'G', 'R'),
         {0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}},
        {MAKEFOURCC('3', 'B', 'G', 'R'),
         {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}},
        {MAKEFOURCC('A', 'Y', 'U', 'V'),
         {0x56555941, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}},
        {MAKEFOURCC('Y', 'U', 'Y', '2'),
         {0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}},
        {MAKEFOURCC('U', 'Y', 'V', 'Y'),
         {0x59565955, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}},
        {MAKEFOURCC('N', 'V', '1', '2'),
         {0x3231564E, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}},
        {MAKEFOURCC('Y', 'V', '1', '2'),
         {0x32315659, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RawVideoSubtypeMap[c.fourcc], c.subtype) << std::hex << c.fourcc;
    }
    ASSERT_EQ(RawVideoSubtypeMap.size(), 8u);
    DWORD previous = 0;
    for (const FourccSubtypeMap::Entry& entry : RawVideoSubtypeMap) {
        EXPECT_GT(entry.fourcc, previous) << "ascending by code";
        previous = entry.fourcc;
    }
}

// An unknown code reads as GUID_NULL without changing the map, so threads may read it at once.
TEST(RawVideoSubtypeMapTest, UnknownCodeGivesNullAndAddsNothing) {
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([] {
            for (DWORD code = 0; code < 2000; ++code) {
                EXPECT_EQ(RawVideoSubtypeMap[code * 7919u], GUID_NULL);
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(RawVideoSubtypeMap[MAKEFOURCC('M', 'J', 'P', 'G')], GUID_NULL);
    EXPECT_EQ(RawVideoSubtypeMap.size(), 8u);
}

}  // namespace
