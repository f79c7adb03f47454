#include "sources/capture_card_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/clock_test_support.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/files/standard_error_testing.h"
#include "platform/text/convert.h"
#include "sources/capture_filter_classes.h"
#include "sources/graph_flags.h"
#include "sources/source_render_test_support.h"

namespace {

using haldor::devices::DeviceEntry;
using haldor::devices::PinEntry;
using haldor::devices::testing::Blocking;
using haldor::devices::testing::CatalogueBuilder;
using haldor::devices::testing::ScriptDeviceCall;

constexpr char16_t kCardFilter[] =
    u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{39F50F4C-99E1-464A-B6F9-D605B4FB5918}";
constexpr char16_t kDepthCamera[] = u"@device:pnp:\\\\?\\usb#vid_8086&pid_0a66&mi_00#1#{65e8773d}";

struct CardDevice {
    std::u16string name;
    DWORD bus = 0;
    WORD vendor = 0;
    WORD product = 0;
    WORD subsystemVendor = 0;
    WORD subsystem = 0;
    BYTE compressed = 1;
};

template <class T>
void Put(std::vector<BYTE>& record, std::size_t offset, T value) {
    std::memcpy(record.data() + offset, &value, sizeof value);
}

std::vector<BYTE> DescriptionRecord(const CardDevice& device) {
    std::vector<BYTE> record(kCaptureCardDeviceRecordSize, 0);
    std::memcpy(record.data(), device.name.data(),
                std::min(record.size(), device.name.size() * sizeof(char16_t)));
    Put(record, 1028, device.bus);
    Put(record, 1032, device.vendor);
    Put(record, 1034, device.product);
    Put(record, 1036, device.subsystemVendor);
    Put(record, 1038, device.subsystem);
    record[1041] = device.compressed;
    return record;
}

PinEntry OutputPin(int number) {
    PinEntry pin;
    pin.id = std::u16string(1, static_cast<char16_t>(u'0' + number));
    pin.direction = PINDIR_OUTPUT;
    return pin;
}

// The card's own filter with `outputs` output pins, serving `devices` with `current` as its
// current one.
void InstallCard(int outputs, const std::vector<CardDevice>& devices, DWORD current = 0,
                 bool vendorInterfaces = true) {
    DeviceEntry card;
    card.category = CLSID_VideoInputDeviceCategory;
    card.displayName = kCardFilter;
    card.filterClass = kElgatoCaptureFilterClass;
    card.createdByClass = true;
    for (int pin = 0; pin < outputs; ++pin) {
        card.pins.push_back(OutputPin(pin));
    }
    if (vendorInterfaces) {
        card.vendorInterfaces = {uuidof<ICaptureCardDeviceList>(),
                                 uuidof<ICaptureCardDeviceState>()};
    }
    for (const CardDevice& device : devices) {
        card.vendorDeviceRecords.push_back(DescriptionRecord(device));
    }
    card.vendorStateRecord.assign(kCaptureCardStateRecordSize, 0);
    Put(card.vendorStateRecord, 568, current);
    CatalogueBuilder().Device(card).Install();
}

class CaptureCardChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::devices::testing::ResetDeviceCatalogue();
        RegisterDirectShowClasses();
    }
    void TearDown() override {
        haldor::devices::testing::ReleaseBlockedDeviceCalls();
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }

    // The check's answer for `text`, starting from `start`, and what it logged.
    static std::pair<INT, std::string> Check(const WCHAR* text, INT start = 7) {
        standard_error_testing::StandardErrorCapture log;
        INT usable = start;
        CheckElgatoTransportStream(usable, text);
        return {usable, log.Captured()};
    }
};

constexpr char kDisabling[] = "Elgato - disabling ts";

TEST_F(CaptureCardChecksTest, TheStreamNeedsMoreThanTwoOutputsAndAFilterToAsk) {
    EXPECT_EQ(Check(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60").first, 7);  // no filter
    InstallCard(2, {{u"HD60", 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(Check(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60").first, 0);
    InstallCard(3, {}, 0, false);
    EXPECT_EQ(Check(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60", 0).first, 1);
}

TEST_F(CaptureCardChecksTest, ANamedDeviceThatDeliversNoCompressedStreamTurnsItOff) {
    InstallCard(3, {{u"HD60 S", 0, 0, 0, 0, 0, 1},
                    {u"HD60", 0, 0, 0, 0, 0, 0},
                    {u"Own card", 1, 0x12AB, 0x0380, 0, 0, 1}});
    struct Case {
        const WCHAR* text;
        INT usable;
    };
    const Case cases[] = {
        {u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60 S", 1},
        {u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60:more", 0},
        {u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:Own card", 0},
        {u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:hd60", 1},  // names compare exactly
        {u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:Missing", 1},
    };
    for (const Case& c : cases) {
        const auto [usable, log] = Check(c.text);
        EXPECT_EQ(usable, c.usable) << Utf16ToUtf8(c.text);
        EXPECT_EQ(log.find(kDisabling) != std::string::npos, c.usable == 0) << log;
    }
}

TEST_F(CaptureCardChecksTest, WithoutANameTheCurrentDeviceDecides) {
    const std::vector<CardDevice> devices = {{u"Plain", 0, 0, 0, 0, 0, 1},
                                             {u"Partner", 1, 0, 0, 0x1CFA, 3, 1},
                                             {u"Raw only", 0, 0, 0, 0, 0, 0}};
    const std::pair<DWORD, INT> cases[] = {{0, 1}, {1, 0}, {2, 0}};
    for (const auto& [current, expected] : cases) {
        InstallCard(3, devices, current);
        EXPECT_EQ(Check(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}").first, expected)
            << current;
        EXPECT_EQ(Check(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}::").first, expected)
            << current;
    }
}

TEST_F(CaptureCardChecksTest, ACurrentIndexTheDriverDoesNotListIsNotBelieved) {
    for (const DWORD current : {3u, 0xFFFFFFFFu}) {
        InstallCard(3, {{u"Plain", 0, 0, 0, 0, 0, 1}, {u"Raw", 0, 0, 0, 0, 0, 0}}, current);
        EXPECT_EQ(Check(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}").first, 1) << current;
    }
}

TEST_F(CaptureCardChecksTest, ANameThatFillsTheRecordEndsAtItsEnd) {
    // No NUL unit anywhere in the record: the name is the whole record, and no more is read.
    InstallCard(3, {});
    haldor::devices::WithDevice(kCardFilter, [](DeviceEntry& card) {
        card.vendorDeviceRecords.assign(1, std::vector<BYTE>(kCaptureCardDeviceRecordSize, 'n'));
        card.vendorDeviceRecords[0][1041] = 0;  // delivers no compressed stream
        return S_OK;
    });
    std::u16string name(kCaptureCardDeviceRecordSize / sizeof(char16_t), u'\u6E6E');
    name[1040 / sizeof(char16_t)] = u'n';
    const std::u16string prefix = u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:";
    EXPECT_EQ(Check((prefix + name).c_str()).first, 0);
    EXPECT_EQ(Check((prefix + name + u"x").c_str()).first, 1);
}

TEST_F(CaptureCardChecksTest, ADriverThatHangsLeavesTheAnswerOpenAndItsThreadEndsAlone) {
    haldor::testing::Watchdog watchdog;
    InstallCard(3, {{u"HD60", 0, 0, 0, 0, 0, 0}});
    ScriptDeviceCall({kCardFilter, "DeviceCount", "", E_FAIL, Blocking::UntilReleased, 1});
    haldor::ManualClock clock;
    auto text = std::make_unique<CString>(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60");
    haldor::testing::WaitingCall<INT> call([&] {
        INT usable = 5;
        CheckElgatoTransportStream(usable, *text);
        return usable;
    });
    EXPECT_EQ(call.ResultSteppingTheClock(500), 5);
    // What the caller handed over is gone before the driver lets the check go on. On a busy
    // machine the check's thread may reach the driver only after the caller gave up waiting.
    text.reset();
    EXPECT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::devices::testing::BlockedDeviceCallCount() == 1; }));
    haldor::devices::testing::ReleaseBlockedDeviceCalls();
    EXPECT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::devices::testing::BlockedDeviceCallCount() == 0; }));
}

// A source of the card whose driver hangs builds its graph within the check's bound and may go
// at once: the check's thread ends later on its own, touching nothing of the source.
class CaptureCardSourceTest : public SourceOnRenderEngineTest {
protected:
    void TearDown() override {
        haldor::devices::testing::ReleaseBlockedDeviceCalls();
        SourceOnRenderEngineTest::TearDown();
    }
};

TEST_F(CaptureCardSourceTest, ASourceGoesWhileItsCardCheckHangs) {
    haldor::testing::Watchdog watchdog;
    InstallCard(3, {{u"HD60", 0, 0, 0, 0, 0, 0}});
    ScriptDeviceCall({kCardFilter, "DeviceCount", "", E_FAIL, Blocking::UntilReleased, 1});
    haldor::ManualClock clock;
    source->sourceFlags = kGraphFlagElgatoTransportStream;
    source->type = SOURCE_KIND_CAPTURE_DEVICE;
    source->item = u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60";
    haldor::testing::WaitingCall call([&] {
        source->CreateEngineObject(SOURCE_KIND_CAPTURE_DEVICE, source->item, nullptr);
        return true;
    });
    EXPECT_TRUE(call.ResultSteppingTheClock(500));
    // The check's thread may reach the driver only after the source stopped waiting for it.
    EXPECT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::devices::testing::BlockedDeviceCallCount() == 1; }));
    source->Unload();
    source.Reset();
    haldor::devices::testing::ReleaseBlockedDeviceCalls();
    EXPECT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::devices::testing::BlockedDeviceCallCount() == 0; }));
}

TEST_F(CaptureCardChecksTest, TheGreenScreenFilterTakesOnlyTheDevicesItOpens) {
    CVideoSourcePlace settings;
    settings.type = SOURCE_KIND_CAPTURE_DEVICE;
    settings.item = kDepthCamera;
    EXPECT_FALSE(AcceptsRealSenseGreenScreen(settings));  // no such filter
    CatalogueBuilder().Device(GreenScreenFilterFor(kDepthCamera)).Install();
    EXPECT_TRUE(AcceptsRealSenseGreenScreen(settings));
    settings.item = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#other";
    EXPECT_FALSE(AcceptsRealSenseGreenScreen(settings));
    settings.item = kDepthCamera;
    settings.type = SOURCE_KIND_MEDIA_FILE;
    EXPECT_FALSE(AcceptsRealSenseGreenScreen(settings));
}

}  // namespace
