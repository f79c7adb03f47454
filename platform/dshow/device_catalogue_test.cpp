#include "platform/dshow/device_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_test_support.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/ui/device_notices.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::devices::testing {
namespace {

using DeviceCatalogueChangesTest = DeviceCatalogueTest;

constexpr char16_t kCatalogueCamera[] =
    u"@device:pnp:\\\\?\\usb#vid_1111&pid_2222#1#{65e8773d}\\global";

struct Notice {
    WPARAM event;
    GUID interfaceClass;
    std::u16string name;
};

std::mutex noticeLock;
std::vector<Notice> notices;

LRESULT NoticeProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
        std::lock_guard guard(noticeLock);
        notices.push_back({wParam, record->dbcc_classguid, record->dbcc_name});
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LPCWSTR NoticeClass() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = NoticeProcedure;
        windowClass.lpszClassName = u"DeviceCatalogueNotices";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return u"DeviceCatalogueNotices";
}

std::vector<Notice> TakeNotices() {
    std::lock_guard guard(noticeLock);
    std::vector<Notice> taken;
    taken.swap(notices);
    return taken;
}

TEST_F(DeviceCatalogueChangesTest, ArrivalAndRemovalRaiseDeviceNotices) {
    ui::testing::WindowThread watcher(NoticeClass());
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = KSCATEGORY_CAPTURE;
    HDEVNOTIFY registration =
        RegisterDeviceNotificationW(watcher.hwnd(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(registration, nullptr);
    TakeNotices();

    DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName = kCatalogueCamera;
    ASSERT_EQ(AddDevice(camera), S_OK);
    EXPECT_EQ(AddDevice(camera), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    ASSERT_EQ(RemoveDevice(kCatalogueCamera), S_OK);
    EXPECT_EQ(RemoveDevice(kCatalogueCamera), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));

    // The notices are sent, so they have arrived when the calls return.
    const auto seen = TakeNotices();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(seen[0].interfaceClass, KSCATEGORY_CAPTURE);
    EXPECT_EQ(seen[0].name, u"\\\\?\\usb#vid_1111&pid_2222#1#{65e8773d}\\global");
    EXPECT_EQ(seen[1].event, DBT_DEVICEREMOVECOMPLETE);

    // Replacing the catalogue announces what came and what went.
    CatalogueBuilder().Camera(kCatalogueCamera, u"Webcam").Install();
    CatalogueBuilder().Camera(u"@device:pnp:other", u"Other").Install();
    const auto replaced = TakeNotices();
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[1].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(replaced[2].name, u"other");
    UnregisterDeviceNotification(registration);
}

TEST_F(DeviceCatalogueChangesTest, EndpointListenersHearChangesInOrder) {
    EndpointEntry speakers;
    speakers.id = u"{0.0.0.00000000}.{1}";
    EndpointEntry headset = speakers;
    headset.id = u"{0.0.0.00000000}.{2}";
    std::vector<std::pair<EndpointChange::Kind, std::u16string>> heard;
    const int cookie = AddEndpointListener(
        [&](const EndpointChange& change) { heard.emplace_back(change.kind, change.id); });
    ASSERT_EQ(AddEndpoint(speakers), S_OK);
    ASSERT_EQ(AddEndpoint(headset), S_OK);
    ASSERT_EQ(SetDefaultEndpoint(headset.id, 1), S_OK);
    ASSERT_EQ(SetEndpointState(speakers.id, kEndpointUnplugged), S_OK);
    ASSERT_EQ(RemoveEndpoint(speakers.id), S_OK);
    RemoveEndpointListener(cookie);
    ASSERT_EQ(RemoveEndpoint(headset.id), S_OK);

    using Kind = EndpointChange::Kind;
    const std::vector<std::pair<Kind, std::u16string>> expected = {
        {Kind::Added, speakers.id},
        {Kind::Added, headset.id},
        {Kind::DefaultChanged, headset.id},
        {Kind::StateChanged, speakers.id},
        {Kind::Removed, speakers.id}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(SetDefaultEndpoint(u"missing", 0), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(SetDefaultEndpoint(headset.id, 3), E_INVALIDARG);
}

// A sound server's list replaces the endpoints: what went, came, changed state or took a default
// is announced, and arrivals and removals reach the windows as device notices of their flow.
TEST_F(DeviceCatalogueChangesTest, ReplacingTheEndpointsAnnouncesEachDifference) {
    auto endpoint = [](const char16_t* id, EndpointFlow flow, bool isDefault) {
        EndpointEntry entry;
        entry.id = id;
        entry.flow = flow;
        entry.defaultFor = {isDefault, isDefault, isDefault};
        return entry;
    };
    const EndpointEntry speakers =
        endpoint(u"{0.0.0.00000000}.{speakers}", EndpointFlow::Render, true);
    const EndpointEntry headphones =
        endpoint(u"{0.0.0.00000000}.{headphones}", EndpointFlow::Render, false);
    const EndpointEntry microphone =
        endpoint(u"{0.0.1.00000000}.{microphone}", EndpointFlow::Capture, true);
    SetEndpoints({speakers, microphone});

    ui::testing::WindowThread watcher(NoticeClass());
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HDEVNOTIFY registration =
        RegisterDeviceNotificationW(watcher.hwnd(), &filter, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    ASSERT_NE(registration, nullptr);
    TakeNotices();
    using Kind = EndpointChange::Kind;
    std::vector<std::tuple<Kind, std::u16string, int>> heard;
    const int cookie = AddEndpointListener([&](const EndpointChange& change) {
        heard.emplace_back(change.kind, change.id, change.role);
    });
    const ULONGLONG changesBefore = EndpointChangeCount();

    // The headphones come and become the default; the microphone goes; the speakers are unplugged.
    EndpointEntry unplugged = endpoint(speakers.id.c_str(), EndpointFlow::Render, false);
    unplugged.state = kEndpointUnplugged;
    SetEndpoints({unplugged, endpoint(headphones.id.c_str(), EndpointFlow::Render, true)});
    // The same list again changes nothing.
    SetEndpoints(GetCatalogue().endpoints);
    RemoveEndpointListener(cookie);

    const std::vector<std::tuple<Kind, std::u16string, int>> expected = {
        {Kind::Removed, microphone.id, 0},
        {Kind::StateChanged, speakers.id, 0},
        {Kind::Added, headphones.id, 0},
        {Kind::DefaultChanged, headphones.id, 0},
        {Kind::DefaultChanged, headphones.id, 1},
        {Kind::DefaultChanged, headphones.id, 2},
        {Kind::DefaultChanged, u"", 0},
        {Kind::DefaultChanged, u"", 1},
        {Kind::DefaultChanged, u"", 2}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(EndpointChangeCount(), changesBefore + 1);

    const auto seen = TakeNotices();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(seen[0].interfaceClass, DEVINTERFACE_AUDIO_CAPTURE);
    EXPECT_EQ(seen[0].name, microphone.id);
    EXPECT_EQ(seen[1].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(seen[1].interfaceClass, DEVINTERFACE_AUDIO_RENDER);
    EXPECT_EQ(seen[1].name, headphones.id);
    UnregisterDeviceNotification(registration);
}

TEST_F(DeviceCatalogueChangesTest, DefaultCatalogueHasTheDemonstrationDevices) {
    const DeviceCatalogue catalogue = DefaultCatalogue();
    int cameras = 0, microphones = 0, compressors = 0, madeByClass = 0;
    for (const DeviceEntry& device : catalogue.devices) {
        cameras += device.category == CLSID_VideoInputDeviceCategory;
        microphones += device.category == CLSID_AudioInputDeviceCategory;
        compressors += device.category == CLSID_AudioCompressorCategory;
        madeByClass += device.createdByClass;
        EXPECT_FALSE(device.pins.empty());
    }
    EXPECT_EQ(cameras, 2);  // a camera and a capture card
    EXPECT_EQ(microphones, 1);
    EXPECT_EQ(compressors, 1);  // the system's PCM compressor, which a replay buffer needs
    EXPECT_EQ(madeByClass, 1);  // the system's demultiplexer
    SetCatalogue(catalogue);
    ComPtr<IBaseFilter> demultiplexer;
    EXPECT_EQ(CoCreateInstance(CLSID_MPEG2Demultiplexer, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                               reinterpret_cast<void**>(demultiplexer.GetAddressOf())),
              S_OK);
    ASSERT_EQ(catalogue.endpoints.size(), 2u);
    EXPECT_EQ(catalogue.endpoints[0].flow, EndpointFlow::Render);
    EXPECT_EQ(catalogue.endpoints[1].flow, EndpointFlow::Capture);
    // The demo microphone is silent: its sound is in every recording.
    EXPECT_EQ(catalogue.endpoints[1].toneHz, 0.0f);
    EXPECT_EQ(catalogue.adapters.size(), 1u);
    // The camera's associated audio is the catalogue's microphone.
    EXPECT_EQ(catalogue.devices[0].associatedAudio, catalogue.devices[2].displayName);
}

class StartupCatalogueTest : public DeviceCatalogueTest {
protected:
    void WriteCatalogue(const std::string& text) {
        std::ofstream(m_home.path() / kCatalogueFileName) << text;
    }

    haldor::testing::TemporaryFolder m_home;
    environment::testing::ScopedVariable m_variable{"HALDOR_HOME", m_home.path().string()};
};

TEST_F(StartupCatalogueTest, WithoutAFileTheDefaultIsLoaded) {
    std::string error;
    EXPECT_EQ(LoadStartupCatalogue(&error), S_OK);
    EXPECT_EQ(GetCatalogue().devices.size(), DefaultCatalogue().devices.size());
}

TEST_F(StartupCatalogueTest, AValidFileReplacesTheDefault) {
    WriteCatalogue(R"({"devices": [{"category": "video", "displayName": "@device:sw:test"}]})");
    std::string error;
    ASSERT_EQ(LoadStartupCatalogue(&error), S_OK) << error;
    ASSERT_EQ(GetCatalogue().devices.size(), 1u);
    EXPECT_EQ(GetCatalogue().devices[0].displayName, u"@device:sw:test");
}

TEST_F(StartupCatalogueTest, AnInvalidFileKeepsTheDefaultAndSaysWhy) {
    WriteCatalogue(R"({"devices": [{"category": "video", "displayName": "x", "colour": 1}]})");
    std::string error;
    EXPECT_EQ(LoadStartupCatalogue(&error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_EQ(error, "devices[0].colour: unknown field");
    EXPECT_EQ(GetCatalogue().devices.size(), DefaultCatalogue().devices.size());
}

}  // namespace
}  // namespace haldor::devices::testing
