// The media graphs of media-file and capture-device sources: which engine a file plays through,
// what a device graph is built with, and how the graph is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_word.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/files/standard_error_testing.h"
#include "sources/graph_flags.h"
#include "sources/source_render_test_support.h"

namespace source_media_graph_test {

using media_graph_testing::MediaGraphHooks;

class SourceMediaGraphTest : public SourceOnRenderEngineTest {
protected:
    // Builds the source's engine object for `text` of `kind`, keeping the debug log it wrote.
    HRESULT Create(int kind, const std::u16string& text) {
        standard_error_testing::StandardErrorCapture capture;
        const HRESULT hr = source->CreateEngineObject(kind, CString(text), nullptr);
        log = capture.Captured();
        return hr;
    }

    // "i" or "e" for the main engine's graph that was built, "" when none wrote its line.
    std::string GraphMode() const {
        const bool reader = log.find("Graph mode: i") != std::string::npos;
        const bool plain = log.find("Graph mode: e") != std::string::npos;
        EXPECT_FALSE(reader && plain) << log;
        return reader ? "i" : plain ? "e" : "";
    }

    CLSID GraphClass() const {
        CLSID graphClass = GUID_NULL;
        ComPtr<IPersist> persist;
        if (source->graphObject && SUCCEEDED(source->graphObject.As(&persist))) {
            persist->GetClassID(&graphClass);
        }
        return graphClass;
    }

    std::u16string GraphText(const WCHAR* path) const {
        BSTR text = nullptr;
        std::u16string value;
        if (source->graphObject && SUCCEEDED(source->graphObject->GetText(path, &text))) {
            value.assign(text, SysStringLen(text));
        }
        SysFreeString(text);
        return value;
    }

    std::string log;
};

constexpr char kStillPicture[] =
    R"({ "video": { "subtype": "PNG", "width": 320, "height": 180, "frameTime": 400000 } })";
constexpr char kArgbPicture[] =
    R"({ "video": { "subtype": "ARGB32", "width": 320, "height": 180, "frameTime": 400000 } })";
constexpr char kSoundOnly[] = R"({ "audio": { "channels": 2 } })";

// Files and addresses against the graph they play through. The plain graph's media uses three
// decoders; `readerDecoders` are what the graph with the external reader reports instead.
TEST_F(SourceMediaGraphTest, AFilePlaysThroughTheGraphItsNameAndDecodersChoose) {
    struct Row {
        const char* what;
        const char* file;  // a name in the scratch folder, or an address
        DWORD options;
        DWORD sourceFlags;
        const char16_t* readerVideoDecoders;  // null: the media's own ("a,b" and "c")
        const char16_t* readerAudioDecoders;
        const char* firstStream;  // null: the clip's video
        const char* mode;
    };
    const Row rows[] = {
        {"equal decoder counts go to the plain graph", "clip.mp4", 0, 0, nullptr, nullptr, nullptr,
         "e"},
        {"more decoders with the reader", "clip.mp4", 0, 0, u"r1,r2,r3", u"r4", nullptr, "i"},
        {"fewer decoders with the reader", "clip.mp4", 0, 0, u"r1", u"", nullptr, "e"},
        {"an animated picture in capitals", "clip.GIF", 0, 0, u"", u"", nullptr, "i"},
        {"WebM", "clip.webm", 0, 0, u"", u"", nullptr, "i"},
        {"WebM when the Direct3D 11 renderer takes it", "clip.webm", kOptionDx11Render, 0, u"", u"",
         nullptr, "e"},
        {"RTSP", "rtsp://cam/live", 0, 0, u"", u"", nullptr, "i"},
        {"RTSP with a Direct3D 11 renderer asked of the source", "rtsp://cam/live", 0,
         kGraphFlagDx11Sources, u"", u"", nullptr, "e"},
        {"a still picture stream drops the plain graph", "clip.mp4", 0, 0, u"", u"", kStillPicture,
         "i"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        media_graph_testing::ResetMediaGraphHooks();
        std::string streams = row.firstStream != nullptr ? row.firstStream : "";
        const std::string descriptor =
            row.firstStream != nullptr
                ? ClipDescriptor("\"a\", \"b\"", "\"c\"",
                                 streams + R"(, { "audio": { "channels": 2 } })")
                : ClipDescriptor();
        std::u16string text;
        if (std::string(row.file).starts_with("rtsp://")) {
            text = Utf8ToUtf16(row.file);
            media_graph_testing::SetNetworkMedia(text, descriptor);
        } else {
            text = stage.MediaFile(row.file, descriptor);
        }
        if (row.readerVideoDecoders != nullptr) {
            media_graph_testing::SetExternalReaderDecoderLists(row.readerVideoDecoders,
                                                               row.readerAudioDecoders);
        }
        dialog.m_optionWord = row.options;
        source->sourceFlags = row.sourceFlags;
        ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, text), S_OK) << log;
        EXPECT_EQ(GraphMode(), row.mode);
        EXPECT_EQ(GraphClass(), CLSID_JXMediaGraph);
        source->Unload();
    }
}

TEST_F(SourceMediaGraphTest, TheOptionWordPicksAnAlternativeEngineWhichWritesNoMode) {
    struct Row {
        const char* what;
        DWORD options;
        const char* firstStream;
        CLSID graphClass;
    };
    const Row rows[] = {
        {"the media engine", kOptionMediaEngine, nullptr, CLSID_JXMediaGraphFileA},
        {"the media foundation", kOptionMediaFoundation, nullptr, CLSID_JXMediaGraphFileB},
        {"both: the media engine", kOptionMediaEngine | kOptionMediaFoundation, nullptr,
         CLSID_JXMediaGraphFileA},
        {"an ARGB first stream keeps the main engine", kOptionMediaEngine, kArgbPicture,
         CLSID_JXMediaGraph},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string descriptor =
            row.firstStream != nullptr ? ClipDescriptor("\"a\"", "\"c\"",
                                                        std::string(row.firstStream) +
                                                            R"(, { "audio": { "channels": 2 } })")
                                       : ClipDescriptor();
        const std::u16string file = stage.MediaFile("clip.mp4", descriptor);
        dialog.m_optionWord = row.options;
        ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, file), S_OK) << log;
        EXPECT_EQ(GraphClass(), row.graphClass);
        EXPECT_EQ(GraphMode(), row.graphClass == CLSID_JXMediaGraph ? "e" : "");
        source->Unload();
    }
}

TEST_F(SourceMediaGraphTest, AnAlternativeEngineThatFailsToBuildFallsBackToTheMainOne) {
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraphFileA, "Build", E_FAIL,
                                            ScriptedFailures::kAlways);
    dialog.m_optionWord = kOptionMediaEngine;
    ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4")), S_OK) << log;
    EXPECT_EQ(GraphClass(), CLSID_JXMediaGraph);
    EXPECT_EQ(GraphMode(), "e");
}

TEST_F(SourceMediaGraphTest, TheSecondMainGraphIsTriedWhenTheFirstFailsToBuild) {
    media_graph_testing::SetExternalReaderDecoderLists(u"r1,r2,r3", u"r4");
    // The reader's graph goes first (more decoders) and is the first to build.
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_FAIL, 1);
    ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4")), S_OK) << log;
    EXPECT_EQ(GraphMode(), "e");
    source->Unload();

    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_ACCESSDENIED,
                                            ScriptedFailures::kAlways);
    EXPECT_EQ(Create(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4")), E_ACCESSDENIED);
    EXPECT_FALSE(source->graphObject);
    EXPECT_EQ(GraphMode(), "");
}

TEST_F(SourceMediaGraphTest, SoundOnlyMediaMakesTheSourceSoundOnly) {
    const std::u16string file =
        stage.MediaFile("song.mp3", ClipDescriptor("", "\"c\"", kSoundOnly));
    ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, file), S_OK) << log;
    EXPECT_EQ(source->audioOnly, 1);
}

TEST_F(SourceMediaGraphTest, ALocalFileWaitsForItsGroupAndAStreamRuns) {
    ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4") + u"*loop"), S_OK);
    EXPECT_EQ(source->playable, 1);
    EXPECT_NE(GraphText(u"state\\state"), u"running");
    source->Unload();

    media_graph_testing::SetNetworkMedia(u"srt://studio:9000", ClipDescriptor());
    ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, u"srt://studio:9000"), S_OK) << log;
    EXPECT_EQ(source->playable, 0);
    EXPECT_EQ(GraphText(u"state\\state"), u"running");
    source->Unload();

    // A network video source names no file although it has no "//".
    media_graph_testing::SetNetworkMedia(u"oslndi:studio (cam 1)", ClipDescriptor());
    ASSERT_EQ(Create(SOURCE_KIND_MEDIA_FILE, u"oslndi:studio (cam 1)"), S_OK) << log;
    EXPECT_EQ(source->playable, 0);
    EXPECT_EQ(GraphText(u"state\\state"), u"running");
}

TEST_F(SourceMediaGraphTest, AMissingFileFailsWithNoGraphLeft) {
    EXPECT_TRUE(FAILED(Create(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4") + u"x")));
    EXPECT_FALSE(source->graphObject);
}

TEST_F(SourceMediaGraphTest, ACameraRunsOnTheRenderObjectsAllocator) {
    haldor::devices::testing::CatalogueBuilder()
        .Camera(u"@device:pnp:cam", u"Camera")
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333)
        .Install();
    ASSERT_EQ(Create(SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam"), S_OK) << log;
    ASSERT_TRUE(source->graphObject);
    EXPECT_EQ(source->audioOnly, 0);
    EXPECT_EQ(GraphText(u"state\\state"), u"running");
    std::optional<MediaGraphHooks> graph = MediaGraphHooks::Of(source->graphObject.Get());
    ASSERT_TRUE(graph.has_value());
    const std::vector<JournalEntry> attached = graph->Journal().EntriesOf("AttachObject");
    ASSERT_FALSE(attached.empty());
    EXPECT_EQ(attached.front().arguments, "Render:VMR9Allocator");
}

TEST_F(SourceMediaGraphTest, AMicrophoneIsBuiltSoundOnlyWithoutTheAllocator) {
    haldor::devices::testing::CatalogueBuilder()
        .Microphone(u"@device:cm:mic", u"Microphone")
        .AudioFormat(2, 48000, 16)
        .Install();
    ASSERT_EQ(Create(SOURCE_KIND_CAPTURE_DEVICE, u"@device:cm:mic"), S_OK) << log;
    ASSERT_TRUE(source->graphObject);
    EXPECT_EQ(source->audioOnly, 1);
    std::optional<MediaGraphHooks> graph = MediaGraphHooks::Of(source->graphObject.Get());
    ASSERT_TRUE(graph.has_value());
    for (const JournalEntry& attached : graph->Journal().EntriesOf("AttachObject")) {
        EXPECT_NE(attached.arguments, "Render:VMR9Allocator");
    }
}

TEST_F(SourceMediaGraphTest, ADeviceGraphThatFailsToBuildIsDropped) {
    haldor::devices::testing::CatalogueBuilder().Camera(u"@device:pnp:cam", u"Camera").Install();
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_ACCESSDENIED);
    EXPECT_EQ(Create(SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam"), E_ACCESSDENIED);
    EXPECT_FALSE(source->graphObject);
}

}  // namespace source_media_graph_test
