// The companion camera capture process: opens one capture device apart from the studio host and
// hands what it delivers to the host through the device's capture channel.
//
//   Zorvic.cam <device display name> <id>
//
// The host passes its start event as descriptor 3 and its stop event as descriptor 4. The
// process publishes the channel, sets the start event, and ends once the stop event is set. A
// device it cannot find ends it at once, without the start event: the host sees the process end.
#include <cstdio>
#include <string>

#include "devices/capture_process_names.h"
#include "platform/dshow/capture_channel.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/media_type.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/unique_fd.h"
#include "platform/kernel/wait.h"
#include "platform/text/convert.h"

namespace {

constexpr int kStartEventDescriptor = 3;
constexpr int kStopEventDescriptor = 4;

int Capture(const std::u16string& deviceName, const CString& id, HANDLE start, HANDLE stop) {
    std::string error;
    if (FAILED(haldor::devices::LoadStartupCatalogue(&error))) {
        std::fprintf(stderr, "Zorvic.cam: the device catalogue was not read: %s\n", error.c_str());
    }
    const std::optional<haldor::devices::DeviceEntry> device =
        haldor::devices::FindDevice(deviceName);
    std::optional<haldor::devices::MediaTypeEntry> stream;
    if (device) {
        stream = haldor::devices::DeliveredMediaType(*device, MEDIATYPE_Video);
    }
    if (!stream) {
        std::fprintf(stderr, "Zorvic.cam: no video device %s\n", Utf16ToUtf8(deviceName).c_str());
        return 1;
    }
    const HANDLE channel = haldor::devices::PublishCaptureChannel(
        CaptureProcessChannelName(id).GetString(), {*stream, device->testPatternColour});
    if (channel == nullptr) {
        std::fprintf(stderr, "Zorvic.cam: the capture channel was not made (error %u)\n",
                     static_cast<unsigned>(GetLastError()));
        return 1;
    }
    SetEvent(start);
    WaitForSingleObject(stop, INFINITE);
    CloseHandle(channel);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: Zorvic.cam <device> <id>, started by the studio host\n", stderr);
        return 2;
    }
    const HANDLE start = CreateEventOnDescriptor(haldor::kernel::UniqueFd(kStartEventDescriptor));
    const HANDLE stop = CreateEventOnDescriptor(haldor::kernel::UniqueFd(kStopEventDescriptor));
    if (start == nullptr || stop == nullptr) {
        std::fputs("Zorvic.cam: the host's events were not passed\n", stderr);
        return 2;
    }
    const int result =
        Capture(Utf8ToUtf16(argv[1]), CString(Utf8ToUtf16(argv[2]).c_str()), start, stop);
    CloseHandle(start);
    CloseHandle(stop);
    return result;
}
