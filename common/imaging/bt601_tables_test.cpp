#include "common/imaging/bt601_tables.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    const char* table;
    const std::int16_t* values;
    int index;
    int expected;
};

// Entries worked out by hand from the products; negative products truncate toward zero.
TEST(Bt601TablesTest, EntriesAreTruncatedSinglePrecisionProducts) {
    const Bt601TableSet& t = Bt601Tables;
    const Entry entries[] = {
        {"YR", t.YR, 0, 16},     {"YR", t.YR, 255, 81},  {"YG", t.YG, 255, 128},
        {"YB", t.YB, 255, 24},   {"UR", t.UR, 255, 91},  {"UG", t.UG, 255, -74},
        {"UB", t.UB, 255, 111},  {"VR", t.VR, 255, 239}, {"VG", t.VG, 255, -93},
        {"VB", t.VB, 255, -18},  {"RY", t.RY, 16, 0},    {"RY", t.RY, 0, -18},
        {"RY", t.RY, 235, 254},  {"RV", t.RV, 0, -204},  {"RV", t.RV, 255, 202},
        {"GU", t.GU, 0, 50},     {"GU", t.GU, 255, -49}, {"GV", t.GV, 0, 104},
        {"GV", t.GV, 255, -103}, {"BU", t.BU, 0, -258},  {"BU", t.BU, 255, 256},
        {"BU", t.BU, 128, 0},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(e.values[e.index], e.expected) << e.table << "[" << e.index << "]";
    }
}

TEST(Bt601TablesTest, LumaTablesAgreeAndCrossTermsAreZero) {
    const Bt601TableSet& t = Bt601Tables;
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(t.GY[v], t.RY[v]) << v;
        EXPECT_EQ(t.BY[v], t.RY[v]) << v;
        EXPECT_EQ(t.RU[v], 0) << v;
        EXPECT_EQ(t.BV[v], 0) << v;
    }
}

// Every forward sum stays within 16..239, so the low byte kept by the users is the value.
TEST(Bt601TablesTest, ForwardSumsStayInStudioRange) {
    const Bt601TableSet& t = Bt601Tables;
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                for (int sum : {t.YR[r] + t.YG[g] + t.YB[b], t.UR[r] + t.UG[g] + t.UB[b],
                                t.VR[r] + t.VG[g] + t.VB[b]}) {
                    EXPECT_GE(sum, 16);
                    EXPECT_LE(sum, 239);
                }
            }
        }
    }
}

TEST(Bt601TablesTest, TablesAreContiguousInOrder) {
    const Bt601TableSet& t = Bt601Tables;
    EXPECT_EQ(&t.YG[0], &t.YR[0] + 256);
    EXPECT_EQ(&t.BV[0], &t.YR[0] + 17 * 256);
}

}  // namespace
