// The fixture of the companion tests: the companion classes registered, a catalogue with a
// camera (consumers, USB speed, associated audio), a microphone and a playout device, and the
// check that no companion object is left alive after each test, which leaves no simulated game
// behind. Test code only.
#pragma once

#include <gtest/gtest.h>

#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/engine_support/simulated_games_testing.h"
#include "platform/com/class_table.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "records/capture_device_records.h"

namespace haldor::companions::testing {

inline constexpr char16_t kCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#cam";
inline constexpr char16_t kMicrophone[] = u"@device:cm:{33D9A762}\\wave:{mic}";
inline constexpr char16_t kPlayout[] = u"@device:sw:{DA5E1647}\\playout-1";

class CompanionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        companions_testing::ResetCompanions();
        devices::DeviceEntry camera;
        camera.category = CLSID_VideoInputDeviceCategory;
        camera.displayName = kCamera;
        camera.consumers = {u"pid:200,active:0", u"pid:300,active:1"};
        camera.usbSpeed = 3;
        camera.usbSpeedText = u"USB 3.0";
        camera.associatedAudio = kMicrophone;
        devices::DeviceEntry playout;
        playout.category = CLSID_DeckLinkCompanion;
        playout.displayName = kPlayout;
        devices::testing::CatalogueBuilder()
            .Device(camera)
            .Microphone(kMicrophone, u"Microphone")
            .Device(playout)
            .Property(u"FriendlyName", u"DeckLink Mini Monitor")
            .Install();
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    }

    void TearDown() override {
        EXPECT_EQ(companions_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(companions_testing::LiveObjects().Describe());
        devices::testing::ResetDeviceCatalogue();
        companions_testing::ResetCompanions();
        engines_testing::ClearSimulatedGames();
    }

    template <class Interface>
    ComPtr<Interface> Create(REFCLSID clsid) {
        ComPtr<Interface> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, uuidof<Interface>(),
                                   reinterpret_cast<void**>(object.GetAddressOf())),
                  S_OK);
        return object;
    }

    static std::u16string Take(BSTR text) {
        std::u16string result(text == nullptr ? u"" : text);
        SysFreeString(text);
        return result;
    }
};

}  // namespace haldor::companions::testing
