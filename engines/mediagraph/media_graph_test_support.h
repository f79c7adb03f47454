// Shared by the media-graph engine tests: a fixture that registers the engine's classes and a
// small device catalogue, makes graphs through the class table, writes media files into a
// temporary folder, and checks after each test that no engine object or graph thread is left.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <thread>

#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace haldor::mediagraph::testing {

inline constexpr char16_t kCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#cam\\global";
inline constexpr char16_t kMicrophone[] = u"@device:cm:{33D9A762-90C8-11D0-BD43}\\wave:mic";

// Threads of this process now.
inline std::size_t ThreadCount() {
    std::size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
    }
    return count;
}

class MediaGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        devices::testing::CatalogueBuilder()
            .Camera(kCamera, u"Webcam")
            .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 400000)
            .Microphone(kMicrophone, u"Microphone")
            .AudioFormat(2, 48000, 16)
            .Install();
        // A sanitizer's runtime starts a thread of its own with the process's first thread and
        // keeps it: one thread made and ended here gets it counted before the test's.
        std::thread([] {}).join();
        threadsBefore = ThreadCount();
    }

    void TearDown() override {
        EXPECT_TRUE(media_graph_testing::LiveGraphs().empty());
        EXPECT_EQ(media_graph_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(media_graph_testing::LiveObjects().Describe());
        // Graph threads end with their graphs.
        EXPECT_TRUE(haldor::testing::WaitUntil([&] { return ThreadCount() <= threadsBefore; }))
            << ThreadCount() << " threads, " << threadsBefore << " before";
        media_graph_testing::ResetMediaGraphHooks();
        media_graph_testing::FilterJournal().Clear();
        com_testing::ResetComClassTable();
        devices::testing::ResetDeviceCatalogue();
    }

    static ComPtr<IJXMediaGraph> NewGraph(const CLSID& graphClass = CLSID_JXMediaGraph) {
        ComPtr<IJXMediaGraph> graph;
        EXPECT_EQ(CoCreateInstance(graphClass, nullptr, 0x17, uuidof<IJXMediaGraph>(),
                                   reinterpret_cast<void**>(graph.GetAddressOf())),
                  S_OK);
        return graph;
    }

    static media_graph_testing::MediaGraphHooks Hooks(IJXMediaGraph* graph) {
        return *media_graph_testing::MediaGraphHooks::Of(graph);
    }

    // Writes the file into the test's folder and answers its path.
    std::u16string WriteFile(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        std::string text = path.string();
        return std::u16string(text.begin(), text.end());
    }

    // A file source configuration for the path, with an optional extra text inside `configure`.
    static std::u16string FileConfiguration(const std::u16string& path,
                                            const std::u16string& extra = u"") {
        return u"<configure><source type=\"file\" videofile=\"" + path + u"*0\" audiofile=\"" +
               path + u"*0\" />" + extra + u"</configure>";
    }

    haldor::testing::TemporaryFolder folder;
    std::size_t threadsBefore = 0;
};

// A counted object with nothing but IUnknown, to attach where any object will do.
class PlainObject final : public ComObject<IUnknown> {};

}  // namespace haldor::mediagraph::testing
