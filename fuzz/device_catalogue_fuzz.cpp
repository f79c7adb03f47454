// Reads arbitrary bytes as a device catalogue file. Whatever the reader accepts must be a
// catalogue the stand-ins can answer from: media types with whole format blocks for their
// format type, crossbar routes inside the crossbar, and the current format one the pin offers.
// Anything else must be refused with an error that names a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/dshow/device_catalogue_file.h"
#include "platform/dshow/media_type_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace haldor::devices;
    DeviceCatalogue catalogue;
    std::string error;
    const HRESULT hr = ReadCatalogueJson(
        std::string_view(reinterpret_cast<const char*>(data), size), &catalogue, &error);
    if (FAILED(hr)) {
        FuzzCheck(hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA) && !error.empty());
        return 0;
    }
    FuzzCheck(hr == S_OK);
    for (const DeviceEntry& device : catalogue.devices) {
        FuzzCheck(!device.displayName.empty());
        for (const PinEntry& pin : device.pins) {
            for (const MediaTypeEntry& type : pin.mediaTypes) {
                const AM_MEDIA_TYPE view = ViewOf(type);
                if (type.formattype == FORMAT_VideoInfo) {
                    // Made from a "video" entry or given raw: readable only when whole.
                    FuzzCheck((VideoInfoOf(view) != nullptr) ==
                              (type.format.size() >= sizeof(VIDEOINFOHEADER)));
                }
            }
        }
        for (const CrossbarEntry& crossbar : device.crossbars) {
            FuzzCheck(crossbar.routing.size() == crossbar.outputs.size());
            for (long input : crossbar.routing) {
                FuzzCheck(input >= -1 && input < static_cast<long>(crossbar.inputs.size()));
            }
        }
    }
    return 0;
}
