// What the engines hear of the machine's devices, on the simulated endpoints and the manual clock:
// a device from its capture's opening on, where it sounded; the default that moves; a device that
// goes and comes back.
#include "engines/engine_support/endpoint_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/coreaudio/mix_frames.h"
#include "platform/coreaudio/simulated_endpoint_sound.h"
#include "platform/coreaudio/tone_analysis_test_support.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_testing.h"

namespace haldor::sound {
namespace {

using testing::ToneAmplitude;

constexpr char16_t kFirst[] = u"{0.0.1.00000000}.{first}";
constexpr char16_t kSecond[] = u"{0.0.1.00000000}.{second}";
constexpr LONG kTenth = kMixSampleRate / 10;

devices::EndpointEntry Microphone(const char16_t* id, float hz, bool isDefault) {
    devices::EndpointEntry endpoint;
    endpoint.id = id;
    endpoint.flow = devices::EndpointFlow::Capture;
    endpoint.toneHz = hz;
    endpoint.defaultFor = {isDefault, isDefault, isDefault};
    return endpoint;
}

class EndpointCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        devices::testing::CatalogueBuilder()
            .Endpoint(Microphone(kFirst, 500.0f, true))
            .Endpoint(Microphone(kSecond, 2000.0f, false))
            .Install();
        RegisterCoreAudioClasses();
    }
    void TearDown() override { devices::testing::ResetDeviceCatalogue(); }

    static LONGLONG NowFrame() {
        return MixFrameAt(static_cast<LONGLONG>(GetTickCount64()) * 10'000);
    }

    // The left channel of a tenth of a second of what `capture` heard from `first` on.
    static std::vector<float> Heard(EndpointCapture& capture, LONGLONG first) {
        std::vector<float> stereo(kTenth * 2, 0.0f);
        capture.AddTo(first, kTenth, {1.0f, 1.0f}, stereo.data());
        return stereo;
    }
    static double Level(const std::vector<float>& stereo, double hz) {
        return ToneAmplitude(stereo.data(), stereo.size() / 2, hz, kMixSampleRate, 2);
    }

    ManualClock clock{20'000};
};

TEST_F(EndpointCaptureTest, ADeviceIsHeardFromTheCapturesOpeningWhereItSounded) {
    const LONGLONG opened = NowFrame();
    EndpointCapture capture(kFirst, {16000, 1});
    ManualClock::Advance(200);
    const std::vector<float> heard = Heard(capture, opened);
    EXPECT_NEAR(Level(heard, 500.0), devices::kSimulatedToneAmplitude, 0.01);
    // A mono device sounds on both channels.
    EXPECT_NEAR(ToneAmplitude(heard.data() + 1, kTenth, 500.0, kMixSampleRate, 2),
                devices::kSimulatedToneAmplitude, 0.01);
    // Before it was opened, and after now, nothing was heard.
    EXPECT_EQ(Heard(capture, opened - kTenth), std::vector<float>(kTenth * 2, 0.0f));
    EXPECT_EQ(Heard(capture, NowFrame()), std::vector<float>(kTenth * 2, 0.0f));
}

TEST_F(EndpointCaptureTest, WhatFollowsTheDefaultHearsItWhereverItMoves) {
    EndpointCapture capture(u"default:1", {});
    ManualClock::Advance(200);
    EXPECT_NEAR(Level(Heard(capture, NowFrame() - 2 * kTenth), 500.0),
                devices::kSimulatedToneAmplitude, 0.01);
    for (int role = 0; role < 3; ++role) {
        ASSERT_EQ(devices::SetDefaultEndpoint(kSecond, role), S_OK);
    }
    const LONGLONG moved = NowFrame();
    capture.Pump();
    ManualClock::Advance(200);
    const std::vector<float> heard = Heard(capture, moved);
    EXPECT_NEAR(Level(heard, 2000.0), devices::kSimulatedToneAmplitude, 0.01);
    EXPECT_LT(Level(heard, 500.0), 0.01);
}

TEST_F(EndpointCaptureTest, ADeviceThatGoesIsSilentAndIsHeardAgainOnceBack) {
    EndpointCapture capture(kFirst, {});
    ManualClock::Advance(100);
    capture.Pump();
    ASSERT_EQ(devices::RemoveEndpoint(kFirst), S_OK);
    const LONGLONG gone = NowFrame();
    ManualClock::Advance(300);
    EXPECT_EQ(Heard(capture, gone), std::vector<float>(kTenth * 2, 0.0f));
    ASSERT_EQ(devices::AddEndpoint(Microphone(kFirst, 500.0f, true)), S_OK);
    // It is tried again once a second.
    ManualClock::Advance(1000);
    capture.Pump();
    const LONGLONG back = NowFrame();
    ManualClock::Advance(200);
    EXPECT_NEAR(Level(Heard(capture, back), 500.0), devices::kSimulatedToneAmplitude, 0.01);
}

// A capture nobody listens to keeps nothing of that time, and hears its device again, where it
// sounded, once listened to.
TEST_F(EndpointCaptureTest, WhileNobodyListensNothingIsKeptAndListeningAgainHearsTheDevice) {
    EndpointCapture capture(kFirst, {});
    ManualClock::Advance(100);
    capture.Pump();
    capture.Listen(false);
    const LONGLONG paused = NowFrame();
    ManualClock::Advance(300);
    capture.Pump();
    EXPECT_EQ(Heard(capture, paused), std::vector<float>(kTenth * 2, 0.0f));
    capture.Listen(true);
    capture.Pump();
    const LONGLONG again = NowFrame();
    ManualClock::Advance(200);
    EXPECT_NEAR(Level(Heard(capture, again), 500.0), devices::kSimulatedToneAmplitude, 0.01);
}

TEST_F(EndpointCaptureTest, OnlyDevicesAreHeard) {
    for (const char16_t* source : {u"default", u"default:0", u"default:1", kFirst}) {
        EXPECT_TRUE(EndpointCapture::Hears(source));
    }
    for (const char16_t* source : {u"", u"mix", u"custom", u"pid:42"}) {
        EXPECT_FALSE(EndpointCapture::Hears(source));
    }
    // An id of nothing is heard as nothing.
    EndpointCapture missing(u"{0.0.1.00000000}.{missing}", {});
    ManualClock::Advance(100);
    EXPECT_EQ(Heard(missing, NowFrame() - kTenth), std::vector<float>(kTenth * 2, 0.0f));
}

}  // namespace
}  // namespace haldor::sound
