// The picture a recording takes from its render object: copied into the writer's own buffer,
// resized when the picture's size changes, and taken through a block of its own from objects
// that cannot copy into the caller's memory.
#include "engines/mediagraph/splitter_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/mediagraph/composition_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/class_table.h"

namespace haldor::mediagraph {
namespace {

// Opaque pixels that differ in every byte of every row, so a row out of place shows.
std::vector<BYTE> NumberedPixels(LONG width, LONG height) {
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = i % 4 == 3 ? 0xFF : static_cast<BYTE>(i);
    }
    return pixels;
}

class SplitterFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(
            CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                             reinterpret_cast<void**>(engine.GetAddressOf())),
            S_OK);
    }
    void TearDown() override {
        engine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
    }

    ComPtr<IRenderObject> Bitmap(const std::u16string& id, LONG width, LONG height) {
        const std::vector<BYTE> pixels = NumberedPixels(width, height);
        ComPtr<IRenderObject> object;
        const std::u16string xml = u"<object id=\"" + id +
                                   u"\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
                                   Number(width) + u"\" biHeight=\"-" + Number(height) +
                                   u"\" biBitCount=\"32\" /></object>";
        EXPECT_EQ(engine->CreateObject(xml.c_str(), pixels.data(), object.GetAddressOf()), S_OK);
        return object;
    }

    static std::u16string Number(LONG value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }

    ComPtr<IRenderEngine> engine;
};

TEST_F(SplitterFeedTest, PicturesOfChangingSizesFillOneBufferInPlaceOrThroughABlock) {
    ComPtr<IRenderObject> wide = Bitmap(u"wide", 6, 2);
    ComPtr<IRenderObject> tall = Bitmap(u"tall", 3, 5);
    ASSERT_TRUE(wide && tall);
    struct Case {
        const char* name;
        IRenderObject* object;
        LONG width;
        LONG height;
        bool copies;  // false: the object is reached through GrabPicture only
    };
    const Case cases[] = {{"copied", wide.Get(), 6, 2, true},
                          {"copied, another size", tall.Get(), 3, 5, true},
                          {"copied, the first size again", wide.Get(), 6, 2, true},
                          {"through a block", tall.Get(), 3, 5, false}};
    std::vector<BYTE> buffer;  // one buffer for every picture, as the writer keeps it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NamedObjects attached{{u"Splitter:Source", ComPtr<IUnknown>(c.object)}};
        SplitterFeed feed = FindSplitterFeed(attached);
        ASSERT_EQ(feed.picture.Get(), c.object);
        ASSERT_TRUE(feed.pictureCopy);
        if (!c.copies) {
            feed.pictureCopy.Reset();
        }
        LONG width = 0;
        LONG height = 0;
        std::uint64_t serial = ~0ULL;
        ASSERT_TRUE(TakePicture(feed, buffer, width, height, serial));
        // Bitmaps are no compositions: their copies have no serial to share conversions by.
        EXPECT_EQ(serial, 0u);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(buffer, NumberedPixels(c.width, c.height));
    }

    // Nothing to take from: no picture, and the buffer as it was.
    const std::vector<BYTE> before = buffer;
    LONG width = 0;
    LONG height = 0;
    std::uint64_t serial = 0;
    EXPECT_FALSE(TakePicture(SplitterFeed{}, buffer, width, height, serial));
    EXPECT_EQ(buffer, before);
}

// Outputs of one composition take the same picture under the same serial, which is how their
// writers find the conversion they share; the next composition has a serial of its own.
TEST_F(SplitterFeedTest, FeedsOfOneCompositionTakeItsPictureUnderOneSerial) {
    ComPtr<IRenderObject> picture = Bitmap(u"shown", 4, 2);
    ComPtr<IRenderObject> scene = testing::CompositionShowing(*engine.Get(), u"shown", 4, 2);
    ASSERT_TRUE(scene);
    const NamedObjects attached{{u"Splitter:Source", ComPtr<IUnknown>(scene.Get())}};
    const SplitterFeed recording = FindSplitterFeed(attached);
    const SplitterFeed stream = FindSplitterFeed(attached);
    const auto take = [](const SplitterFeed& feed) {
        std::vector<BYTE> buffer;
        LONG width = 0;
        LONG height = 0;
        std::uint64_t serial = 0;
        EXPECT_TRUE(TakePicture(feed, buffer, width, height, serial));
        EXPECT_EQ(buffer, NumberedPixels(4, 2));
        return serial;
    };
    const std::uint64_t first = take(recording);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(take(stream), first);

    haldor::ManualClock clock(1000);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    const std::uint64_t next = take(stream);
    EXPECT_NE(next, first);
    EXPECT_EQ(take(recording), next);
}

// A writer reads through as many encoder graphs, one reading the next, as the chain may hold
// to reach the picture; one graph more is taken for a loop, and gives nothing.
TEST_F(SplitterFeedTest, APictureIsFoundThroughAsManyGraphsAsTheChainMayHoldAndNoMore) {
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    constexpr int kMaxGraphs = 4;
    ComPtr<IRenderObject> picture = Bitmap(u"shown", 4, 2);
    for (const int graphs : {kMaxGraphs, kMaxGraphs + 1}) {
        SCOPED_TRACE(graphs);
        ComPtr<IUnknown> source(picture.Get());
        for (int graph = 0; graph < graphs; ++graph) {
            ComPtr<IJXMediaGraph> reader;
            ASSERT_EQ(
                CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                 reinterpret_cast<void**>(reader.GetAddressOf())),
                S_OK);
            ASSERT_EQ(reader->AttachObject(u"Splitter:Source", 0, source.Get()), S_OK);
            source = ComPtr<IUnknown>(reader.Get());
        }
        const bool reached = graphs <= kMaxGraphs;
        EXPECT_EQ(FindSplitterPicture(source.Get()).Get() == picture.Get(), reached);
        const SplitterFeed feed = FindSplitterFeed({{u"Splitter:Source", source}});
        EXPECT_EQ(feed.picture.Get() == picture.Get(), reached);
        if (!reached) {
            EXPECT_FALSE(FindSplitterPicture(source.Get()));
            EXPECT_FALSE(feed.picture);
        }
    }
}

}  // namespace
}  // namespace haldor::mediagraph
