// What tests of sources' media graphs stand on: the engines' and the device classes registered,
// an empty device catalogue, and media files the media-graph engine probes (simulated media
// descriptors, whatever their names). The global objects are the fixture's to hold, since only
// one scope of them lives at a time. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/files/file_test_support.h"
#include "sources/capture_filter_classes.h"

// A clip of one video stream (320 x 180) and one sound stream, ten seconds long, played with
// the given decoders.
inline std::string ClipDescriptor(const std::string& videoDecoders = "\"a\", \"b\"",
                                  const std::string& audioDecoders = "\"c\"",
                                  const std::string& streams = R"({ "video": { "subtype": "H264",
    "width": 320, "height": 180, "frameTime": 400000 } }, { "audio": { "channels": 2 } })") {
    return R"({ "streams": [ )" + streams + R"( ], "duration": 100000000, "videoDecoders": [ )" +
           videoDecoders + R"( ], "audioDecoders": [ )" + audioDecoders + " ] }";
}

// The depth camera's green-screen filter, made by its class id, which opens only `device`.
inline haldor::devices::DeviceEntry GreenScreenFilterFor(std::u16string device) {
    haldor::devices::DeviceEntry filter;
    filter.category = CLSID_VideoInputDeviceCategory;
    filter.displayName =
        u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{4D8A1B18-1868-4893-9692-"
        u"8ABBB161649D}";
    filter.filterClass = kRealSenseGreenScreenFilterClass;
    filter.createdByClass = true;
    filter.fileSource = true;
    filter.loadableFiles = {std::move(device)};
    return filter;
}

// Registers what a source's graph needs while it lives, and resets the hooks after it.
class SourceGraphStage {
public:
    SourceGraphStage() {
        haldor::devices::testing::ResetDeviceCatalogue();
        media_graph_testing::ResetMediaGraphHooks();
        EXPECT_EQ(RegisterMediaGraphClasses(), S_OK);
        RegisterDirectShowClasses();
    }
    ~SourceGraphStage() {
        media_graph_testing::ResetMediaGraphHooks();
        haldor::devices::testing::ResetDeviceCatalogue();
    }
    SourceGraphStage(const SourceGraphStage&) = delete;
    SourceGraphStage& operator=(const SourceGraphStage&) = delete;

    // A media file named `name` in the scratch folder, holding `descriptor`: its model path.
    std::u16string MediaFile(const std::string& name,
                             const std::string& descriptor = ClipDescriptor()) {
        const auto file = folder / name;
        haldor::files::testing::ScratchFolder::Write(file, descriptor);
        return haldor::files::testing::ScratchFolder::ModelPath(file);
    }

    haldor::files::testing::ScratchFolder folder;
};
