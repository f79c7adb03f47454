#include "outputs/streaming_output_set.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

CZorvicStreamingOutputSet Base() {
    CZorvicStreamingOutputSet settings;
    settings.sourceId = u"workspace_wm-0";
    settings.width = 1920;
    settings.height = 1080;
    settings.aspectMode = u"smart";
    // A value that differences are exact from.
    settings.colourMatrix[11] = 0;
    return settings;
}

struct NearlyEqualCase {
    const char* name;
    std::function<void(CZorvicStreamingOutputSet&)> change;
    bool equal;
};

TEST(LayoutsNearlyEqualTest, MatricesMayDifferALittleAndNothingElseMay) {
    const NearlyEqualCase cases[] = {
        {"the same", [](auto&) {}, true},
        {"one matrix value 0.01 up", [](auto& s) { s.colourMatrix[11] = 0.01f; }, true},
        {"every matrix value 0.01 down",
         [](auto& s) {
             for (float& value : s.colourMatrix) {
                 value -= 0.01f;
             }
         },
         true},
        {"one matrix value 0.02 up", [](auto& s) { s.colourMatrix[11] = 0.02f; }, false},
        {"the source id in another case", [](auto& s) { s.sourceId = u"Workspace_wm-0"; }, false},
        {"the aspect mode in another case", [](auto& s) { s.aspectMode = u"Smart"; }, false},
        {"another width", [](auto& s) { s.width = 1919; }, false},
        {"another pad colour", [](auto& s) { s.padColour = 0xFF000001u; }, false},
        {"another pad", [](auto& s) { s.padBottom = 1; }, false},
        {"noise", [](auto& s) { s.noise = 1; }, false},
        {"another conversion", [](auto& s) { s.convMethod = 1; }, false},
        {"without premultiplied alpha", [](auto& s) { s.outPremul = 0; }, false},
    };
    for (const NearlyEqualCase& c : cases) {
        SCOPED_TRACE(c.name);
        CZorvicStreamingOutputSet other = Base();
        c.change(other);

        EXPECT_EQ(LayoutsNearlyEqual(Base(), other), c.equal);
        EXPECT_EQ(LayoutsNearlyEqual(other, Base()), c.equal);
    }
}

}  // namespace
