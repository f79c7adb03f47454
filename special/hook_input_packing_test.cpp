#include "special/hook_input_packing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Points on monitors left of and above the primary one are negative; each word must keep its
// sign through the packing, and one word's sign must not spill into the other.
TEST(HookInputPackingTest, ScreenPointsKeepTheirSignsThroughTheLParam) {
    struct Case {
        POINT point;
        std::int32_t packed;
    };
    const Case cases[] = {
        {{0, 0}, 0},
        {{0x1234, 0x5678}, 0x56781234},
        {{-1, 0}, 0x0000FFFF},
        {{0, -1}, static_cast<std::int32_t>(0xFFFF0000u)},
        {{-1920, -300}, static_cast<std::int32_t>(0xFED4F880u)},
        {{32767, -32768}, static_cast<std::int32_t>(0x80007FFFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        const LPARAM packed = PackScreenPoint(c.point);
        // Widened from 32 bits with its sign, as a message's lParam is.
        EXPECT_EQ(packed, static_cast<LPARAM>(c.packed));
        const POINT back = UnpackScreenPoint(packed);
        EXPECT_EQ(back.x, c.point.x);
        EXPECT_EQ(back.y, c.point.y);
    }
}

TEST(HookInputPackingTest, KeyLParamCarriesScanCodeAndFlagsAboveARepeatCountOfOne) {
    const KBDLLHOOKSTRUCT down{'A', 0x11E, LLKHF_EXTENDED | LLKHF_INJECTED, 0, 0};
    EXPECT_EQ(PackKeyLParam(down), LPARAM{0x111E0001});
    EXPECT_EQ(TranslationScanValue(down), 0x111Eu);
    // The key-up flag is bit 31 of the lParam, so the value is negative, and bit 15 of the
    // translation's scan value, where a release types nothing.
    const KBDLLHOOKSTRUCT up{'A', 0x1E, LLKHF_UP, 0, 0};
    EXPECT_EQ(PackKeyLParam(up), static_cast<LPARAM>(static_cast<std::int32_t>(0x801E0001u)));
    EXPECT_EQ(TranslationScanValue(up), 0x801Eu);
}

}  // namespace
