// The guard around building a capture device's graph: a build that took too long is not repeated
// on every re-check, but again after a wait that doubles, and at once when the device left the
// lists and came back. Time is the manual clock; the build is scripted to take it.
#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "platform/clock/clock_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"

namespace {

using haldor::devices::testing::CatalogueBuilder;

constexpr WCHAR kSlowCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#slow\\global";

// A dialog whose device builds take `buildMs` of the clock and answer `answer`.
class TimedBuildDialog : public CHaldorDlg {
public:
    HRESULT BuildLiveDeviceGraph(const CString&, const CVideoSourcePlace&,
                                 PreloadedSourceEntry&) override {
        ++builds;
        haldor::ManualClock::Advance(buildMs);
        return answer;
    }
    ULONGLONG buildMs = 0;
    HRESULT answer = E_FAIL;
    int builds = 0;
};

class LiveSourceGraphGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDirectShowClasses();
        CatalogueBuilder().Camera(kSlowCamera, u"Slow camera").Install();
        settings.type = SOURCE_KIND_CAPTURE_DEVICE;
        settings.item = kSlowCamera;
        entry.sharingKind = u"moniker";
    }
    void TearDown() override { haldor::devices::testing::ResetDeviceCatalogue(); }

    HRESULT Build() {
        return dialog.BuildLiveSourceGraph(settings.BuildObjectId(), settings, entry);
    }

    haldor::ManualClock clock{1000};
    TimedBuildDialog dialog;
    CVideoSourcePlace settings;
    PreloadedSourceEntry entry;
};

TEST_F(LiveSourceGraphGuardTest, ASlowDeviceIsTriedAgainAfterAWaitThatDoubles) {
    dialog.buildMs = 6000;
    EXPECT_EQ(Build(), E_FAIL);
    ASSERT_EQ(dialog.builds, 1);
    EXPECT_TRUE(entry.skipBuild);

    // Within the wait every re-check skips the build.
    EXPECT_EQ(Build(), kPreloadBuildSkipped);
    haldor::ManualClock::Advance(29000);
    EXPECT_EQ(Build(), kPreloadBuildSkipped);
    EXPECT_EQ(dialog.builds, 1);

    // After it the device is tried again; slow once more, it waits twice as long.
    haldor::ManualClock::Advance(1000);
    EXPECT_EQ(Build(), E_FAIL);
    EXPECT_EQ(dialog.builds, 2);
    haldor::ManualClock::Advance(59000);
    EXPECT_EQ(Build(), kPreloadBuildSkipped);
    haldor::ManualClock::Advance(1000);

    // A quick build ends the waiting.
    dialog.buildMs = 100;
    dialog.answer = S_OK;
    EXPECT_EQ(Build(), S_OK);
    EXPECT_EQ(dialog.builds, 3);
    EXPECT_FALSE(entry.skipBuild);
    EXPECT_EQ(Build(), S_OK);
    EXPECT_EQ(dialog.builds, 4);
}

TEST_F(LiveSourceGraphGuardTest, OnlyABuildOfADeviceNotReadyCountsAsSlow) {
    dialog.buildMs = 6000;
    entry.readyState = 1;
    EXPECT_EQ(Build(), E_FAIL);
    EXPECT_FALSE(entry.skipBuild);
    // Exactly the limit is not too long.
    entry.readyState = 0;
    dialog.buildMs = 5000;
    Build();
    EXPECT_FALSE(entry.skipBuild);
}

TEST_F(LiveSourceGraphGuardTest, ADeviceThatLeftTheListsGetsAFreshFirstTry) {
    dialog.buildMs = 6000;
    Build();
    ASSERT_TRUE(entry.skipBuild);
    haldor::devices::testing::ResetDeviceCatalogue();
    dialog.buildMs = 0;
    EXPECT_EQ(Build(), E_FAIL);
    EXPECT_EQ(dialog.builds, 2);
    EXPECT_FALSE(entry.skipBuild);
}

}  // namespace
