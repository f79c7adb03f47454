#include "common/util/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

double Ease(const char* name, double t) {
    const EasingCurve curve = GetEasingFunctionTable().Find(name);
    EXPECT_NE(curve, nullptr) << name;
    return curve == nullptr ? std::nan("") : curve(t);
}

struct CurveSample {
    const char* name;
    double atThreeTenths;
    double atSevenTenths;
};

// Every curve at a point below and above the middle, so both branches of the in-out curves and
// the constants of each are checked.
const CurveSample kCurves[] = {
    {"easeInQuad", 0.09, 0.48999999999999994},
    {"easeOutQuad", 0.51, 0.9099999999999999},
    {"easeInOutQuad", 0.18, 0.82},
    {"easeInCubic", 0.027, 0.3429999999999999},
    {"easeOutCubic", 0.657, 0.973},
    {"easeInOutCubic", 0.108, 0.8919999999999999},
    {"easeInQuart", 0.0081, 0.24009999999999992},
    {"easeOutQuart", 0.7599, 0.9919},
    {"easeInOutQuart", 0.0648, 0.9351999999999999},
    {"easeInQuint", 0.00243, 0.16806999999999994},
    {"easeOutQuint", 0.8319300000000001, 0.99757},
    {"easeInOutQuint", 0.03888, 0.96112},
    {"easeInSine", 0.1089934758116321, 0.5460095002604533},
    {"easeOutSine", 0.45399049973954675, 0.8910065241883678},
    {"easeInOutSine", 0.20610737385376343, 0.7938926261462365},
    {"easeInExpo", 0.0078125, 0.125},
    {"easeOutExpo", 0.875, 0.9921875},
    {"easeInOutExpo", 0.03125, 0.96875},
    {"easeInCirc", 0.04606079858305434, 0.285857157145715},
    {"easeOutCirc", 0.714142842854285, 0.9539392014169457},
    {"easeInOutCirc", 0.09999999999999998, 0.8999999999999999},
    {"easeInBack", -0.08019954000000001, 0.09286773999999987},
    {"easeOutBack", 0.9071322600000001, 1.08019954},
    {"easeInOutBack", -0.07883348399999998, 1.078833484},
    {"easeInElastic", -0.0039062499999999918, 0.125},
    {"easeOutElastic", 0.875, 1.00390625},
    {"easeInOutElastic", 0.023938888847468056, 0.9760611111525319},
    {"easeInBounce", 0.06937499999999996, 0.31937499999999985},
    {"easeOutBounce", 0.6806249999999999, 0.930625},
    {"easeInOutBounce", 0.04500000000000004, 0.9550000000000001},
};

TEST(Easing, TableHoldsExactlyTheThirtyCurves) {
    EXPECT_EQ(GetEasingFunctionTable().size(), std::size(kCurves));
    for (const CurveSample& c : kCurves) {
        EXPECT_NE(GetEasingFunctionTable().Find(c.name), nullptr) << c.name;
    }
}

TEST(Easing, EveryCurveAtTwoInnerPoints) {
    for (const CurveSample& c : kCurves) {
        EXPECT_DOUBLE_EQ(Ease(c.name, 0.3), c.atThreeTenths) << c.name;
        EXPECT_DOUBLE_EQ(Ease(c.name, 0.7), c.atSevenTenths) << c.name;
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Rounding leaves these three a unit in the last place away from the bound.
    const std::string inexactStart[] = {"easeOutBack"};
    const std::string inexactEnd[] = {"easeInSine", "easeInBack"};
    for (const CurveSample& c : kCurves) {
        const bool exactStart = std::find(std::begin(inexactStart), std::end(inexactStart),
                                          c.name) == std::end(inexactStart);
        const bool exactEnd =
            std::find(std::begin(inexactEnd), std::end(inexactEnd), c.name) == std::end(inexactEnd);
        EXPECT_NEAR(Ease(c.name, 0.0), 0.0, exactStart ? 0.0 : 1e-15) << c.name;
        EXPECT_NEAR(Ease(c.name, 1.0), 1.0, exactEnd ? 0.0 : 1e-15) << c.name;
    }
}

TEST(Easing, BranchesAndNotablePoints) {
    struct Case {
        const char* name;
        double t;
        double expected;
    };
    const Case cases[] = {
        {"easeInOutQuad", 0.5, 0.5},  // 0.5 takes the second branch
        {"easeInOutQuad", 0.25, 0.125},
        {"easeInOutCubic", 0.5, 0.5},
        {"easeOutBounce", 1.0, 1.0},
        // At exactly 1/2.75 the second parabola applies; the first would give exactly 1.
        {"easeOutBounce", 0.36363636363636365, 0.9999999999999999},
        {"easeOutBounce", 0.2, 0.30250000000000005},
        {"easeInBack", 0.5, -0.08769750000000004},
        {"easeOutElastic", 0.1, 1.25},  // overshoots above 1
        {"easeInOutExpo", 0.5, 0.5},
        {"easeInExpo", 0.0, 0.0},
        {"easeOutExpo", 1.0, 1.0},
        {"easeInElastic", 0.0, 0.0},
        {"easeInOutElastic", 1.0, 1.0},
        // No clamping outside 0 to 1.
        {"easeInQuad", 2.0, 4.0},
        {"easeOutQuad", -1.0, -3.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ease(c.name, c.t), c.expected) << c.name << " at " << c.t;
    }
    EXPECT_TRUE(std::isnan(Ease("easeInCirc", 1.5)));
}

TEST(Easing, OnlyExactNamesAreFound) {
    const char* const misses[] = {"EaseInQuad",  "easeinquad", "EASEINQUAD", "",
                                  "easeInQuad ", "easeIn",     "linear"};
    for (const char* name : misses) {
        EXPECT_EQ(GetEasingFunctionTable().Find(name), nullptr) << '"' << name << '"';
    }
}

}  // namespace
