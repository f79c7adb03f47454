#include "app/meter_levels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using haldor::meters::MeterPair;

struct LevelWordCase {
    DWORD word;
    bool kept;
    MeterPair meter;
    INT64 packed;
};

// The halves are 15-bit levels with 0xFFFF for "no value"; bit 31 marks a word only the listener
// window wants unless the whole high half is "no value".
TEST(MeterLevelsTest, LevelWordsAreKeptScaledAndPackedByTheirHalves) {
    const LevelWordCase cases[] = {
        {0x12345678, true, {0x56, 0x12}, 0x1256},
        {0xFFFF0100, true, {0x01, 0x01}, 0xFF01},   // bit 31 with no second value: kept
        {0x80000100, false, {0x01, 0x80}, 0x8001},  // bit 31 with a level: listener only
        {0xFFFFFFFF, true, {0, 0}, 0xFFFF},         // no value at all reads as silence
        {0x7FFFFFFF, true, {0, 0x7F}, 0x7FFF},      // no first value: 0, the second stands
        {0x00007FFF, true, {0x7F, 0}, 0x007F},
        {0, true, {0, 0}, 0},
    };
    for (const LevelWordCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.word);
        EXPECT_EQ(haldor::meters::IsKeptLevelWord(c.word), c.kept);
        EXPECT_EQ(haldor::meters::LevelWordToMeterPair(c.word), c.meter);
        EXPECT_EQ(haldor::meters::PackedPageLevel(c.word), c.packed);
    }
}

TEST(MeterLevelsTest, PageCallsCarryTheMeterTheLevelsAndTheButtonCount) {
    EXPECT_EQ(haldor::meters::MetersUpdateCall(3, 0x12345678, 4).str(),
              u"OnMetersUpdate(3, 4694, 4);");
    EXPECT_EQ(haldor::meters::MetersUpdate2Call(3, 0x7FFF0000, 4).str(),
              u"OnMetersUpdate2(3, '0.000000,1.000000', 4);");
    // A half without a value is -1 for the page.
    EXPECT_EQ(haldor::meters::MetersUpdate2Call(0, 0xFFFF7FFF, 2).str(),
              u"OnMetersUpdate2(0, '1.000000,-1.000000', 2);");
}

struct EngineMeterCase {
    const char16_t* data;
    MeterPair pair;
};

TEST(MeterLevelsTest, AudioEngineMetersFoldSurroundChannelsIntoStereo) {
    const EngineMeterCase cases[] = {
        // 0.5 + 0.7071 x 0.5 = 0.85355 of 128.
        {u"0.5,0.5,0.5,0,0,0", {109, 109}},
        {u"0.1,0.2,0,0.5,0.1,0.2", {70, 96}},          // LFE folds in too
        {u"0.1,0.2,0,0,0.1,0.2,0.25,0.25", {57, 83}},  // 7.1 adds its back channels
        {u"0.5,0.25", {64, 32}},                       // stereo as it comes
        {u"0.5,0.25,0.5", {64, 32}},                   // three: no fold
        {u"0.5", {64, 64}},                            // mono: both sides
        {u"", {0, 0}},                                 // nothing
        {u"2,1.5", {128, 128}},                        // full scale at most
        {u"0.9,0.9,0.9,0.9,0.9,0.9", {128, 128}},      // folded past full scale
        {u"-0.5,nan", {0, 0}},                         // no level below silence
        {u"abc,0.25", {0, 32}},                        // an unreadable piece is 0
    };
    for (const EngineMeterCase& c : cases) {
        SCOPED_TRACE(std::string(c.data, c.data + std::char_traits<char16_t>::length(c.data)));
        EXPECT_EQ(haldor::meters::AudioEngineMeterPair(CString(c.data)), c.pair);
    }
}

// The engine's data comes from outside: a list of a million values is read in one pass.
TEST(MeterLevelsTest, AHugeMeterListIsReadInOnePass) {
    std::u16string data = u"0.5,0.25";
    data.reserve(4'000'000);
    while (data.size() < 3'999'990) {
        data += u",0.1";
    }
    EXPECT_EQ(haldor::meters::AudioEngineMeterPair(CString(data.c_str())), (MeterPair{64, 32}));
    const std::u16string commas(2'000'000, u',');
    EXPECT_EQ(haldor::meters::AudioEngineMeterPair(CString(commas.c_str())), (MeterPair{0, 0}));
}

}  // namespace
