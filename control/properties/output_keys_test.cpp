// The frame counter, screen-capture, window-handle and output keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/main_dialog.h"
#include "common/xml/xml_dom.h"
#include "control/properties/key_handler_test_support.h"
#include "control/properties/largest_output_size.h"
#include "control/properties/output_statistics_keys.h"
#include "control/properties/property_test_support.h"
#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "outputs/output_entry.h"
#include "scenes/haldor_view.h"

namespace {

TEST(LargestOutputSizeTest, EachFrameCoversOrFitsTheAspect) {
    const struct {
        OutputFrame frame;
        SIZE expected;
    } cases[] = {
        {{1280, 720, u"stretch"}, {1280, 720}},
        {{1280, 1024, u"letterbox"}, {1280, 720}},
        {{1280, 1024, u"LetterBox"}, {1280, 720}},
        {{1280, 1024, u"stretch"}, {1820, 1024}},
        {{1280, 1024, u"pad"}, {1280, 720}},
        {{1280, 1024, u"smart"}, {1280, 720}},
        {{720, 1280, u"stretch"}, {2276, 1280}},
        {{720, 1280, u"smart"}, {720, 405}},
        // Margins cut the frame when they leave some of it; otherwise the whole frame counts.
        {{1300, 740, u"stretch", 10, 10, 10, 10}, {1280, 720}},
        {{1280, 720, u"stretch", 700, 0, 700, 0}, {1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.frame.scaling).GetString() + std::to_string(c.frame.width) + "x" +
                     std::to_string(c.frame.height));
        SIZE size{};
        ASSERT_EQ(FindLargestOutputSize(16, 9, std::span(&c.frame, 1), size), S_OK);
        EXPECT_EQ(size.cx, c.expected.cx);
        EXPECT_EQ(size.cy, c.expected.cy);
    }
}

TEST(LargestOutputSizeTest, KeepsTheWidestOrTallestAndRefusesBadAspects) {
    const OutputFrame frames[] = {{640, 360, u"stretch"},
                                  {1280, 720, u"stretch"},
                                  {0, 720, u"stretch"},
                                  {960, 540, u"stretch"}};
    SIZE size{};
    ASSERT_EQ(FindLargestOutputSize(16, 9, frames, size), S_OK);
    EXPECT_EQ(size.cx, 1280);
    EXPECT_EQ(size.cy, 720);

    for (const auto& [w, h] :
         {std::pair{0, 9}, {16, 0}, {-16, 9}, {kMaxAspectSide + 1, 9}, {16, kMaxAspectSide + 1}}) {
        EXPECT_EQ(FindLargestOutputSize(w, h, frames, size), E_INVALIDARG) << w << "," << h;
    }
    // The extreme aspects allowed stay within an INT.
    const OutputFrame large[] = {{16384, 16384, u"stretch"}};
    ASSERT_EQ(FindLargestOutputSize(kMaxAspectSide, 1, large, size), S_OK);
    EXPECT_EQ(size.cx, 16384 * 16384);
    EXPECT_EQ(FindLargestOutputSize(16, 9, {}, size), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(size.cx, 0);
}

class OutputKeyTest : public PropertyTest {
protected:
    void TearDown() override {
        dialog.m_outputs.clear();
        dialog.m_views.clear();
    }

    OutputEntry& AddOutput(const WCHAR* name) {
        OutputEntry& output = dialog.m_outputs[CString(name)];
        output.channelName = name;
        return output;
    }
};

TEST_F(OutputKeyTest, TheLargestSizeComesFromTheRunningOutputs) {
    CString value;
    EXPECT_EQ(ReadKey(DispatchOutputStatisticsKeys, dialog, u"streamsmaxres:16,9", value),
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(value, u"0,0");
    EXPECT_EQ(ReadKey(DispatchOutputStatisticsKeys, dialog, u"streamsmaxres:0,9", value),
              E_INVALIDARG);

    OutputEntry& output = AddOutput(u"Main");
    output.channel.video.width = 1280;
    output.channel.video.height = 1024;
    output.channel.video.aspectMode = u"stretch";
    OutputEntry& item = AddOutput(u"item");
    item.channel.video.width = 4000;
    item.channel.video.height = 4000;
    item.channel.picture.kind = ChannelPictureSource::Kind::kVideoItem;  // not the program
    EXPECT_EQ(Read(u"streamsmaxres:16,9", kAnyLevel).value, u"1820,1024");
}

TEST_F(OutputKeyTest, StoredValuesAreReadBackAsTheyMustBe) {
    ExpectWrittenAndReadAtFullTrust({
        {u"freectrlmode", u"2", u"2"},
        {u"freectrlmode", u"3", u"0"},
        {u"freectrlmode", u"-1", u"0"},
        {u"streamsconnected", u"3", u"3"},
        {u"streamreplayfolder", u"C:\\replays\\\\", u"C:\\replays"},
        {u"graphcontrol", u"<graphcontrol/>", u"<graphcontrol/>"},
        {u"graphrendererdx11sformats", u"<format/>", u"<format/>"},
        {u"tooltips", u"<tooltips/>", u"<tooltips/>"},
        {u"scrcap:mouse", u"0", u"0"},
        {u"scrcap:caplayered", u"7", u"1"},
        {u"scrcap:mouseclicks", u"0", u"0"},
        {u"scrcap:magfilter", u"linear", u"linear"},
        {u"scrcap:frametime", u"333333", u"333333"},
    });
    EXPECT_EQ(Read(u"scrcap:other").result, E_NOTIMPL);
    EXPECT_EQ(Read(u"scrcap:other", kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_EQ(Read(u"streamother").result, E_NOTIMPL);
}

TEST_F(OutputKeyTest, CaptureMethodsKeepTheFirstAndWhatTheSystemHas) {
    const struct {
        bool windows8;
        bool windows10;
        const WCHAR* written;
        const WCHAR* read;
    } cases[] = {
        {true, true, u"0", u"2"},
        {true, true, u"510", u"510"},
        {true, false, u"510", u"46"},
        {false, false, u"510", u"42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.written).GetString());
        dialog.m_windows8OrLater = c.windows8;
        dialog.m_windows10OrLater = c.windows10;
        ASSERT_EQ(Write(u"scrcap:caps", c.written), S_OK);
        EXPECT_EQ(Read(u"scrcap:caps").value, c.read);
    }
}

TEST_F(OutputKeyTest, HandlesNameTheWindowsOfTheDialogAndItsViews) {
    dialog.m_hWnd = reinterpret_cast<HWND>(std::intptr_t{0x1234});
    for (int i = 0; i < 2; ++i) {
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, i);
        dialog.m_views.push_back(std::move(view));
    }
    dialog.m_views[1]->m_previewDialogWindow = reinterpret_cast<HWND>(std::intptr_t{0x5678});
    const struct {
        const WCHAR* key;
        HRESULT expected;
        const WCHAR* value;
    } cases[] = {
        {u"handle:window", S_OK, u"4660"},          {u"handle:window:0", S_OK, u"4660"},
        {u"handle:window:1", S_OK, u"22136"},       {u"handle:window:2", E_INVALIDARG, u""},
        {u"handle:window:-1", E_INVALIDARG, u""},   {u"handle:panel", S_OK, u"0"},
        {u"handle:htmlprop:-1", E_INVALIDARG, u""}, {u"handle:htmlprop", E_NOTIMPL, u""},
        {u"handle:htmlpropbrowser:1", S_OK, u"0"},  {u"handle:other", E_NOTIMPL, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.key).GetString());
        const PropertyRead read = Read(c.key);
        EXPECT_EQ(read.result, c.expected);
        EXPECT_EQ(read.value, c.value);
    }
    EXPECT_EQ(Read(u"handle:window", kTrustFull - 1).result, E_ACCESSDENIED);
    dialog.m_hWnd = nullptr;
}

TEST_F(OutputKeyTest, StatusWithNoOutputIsAnEmptyStatElement) {
    EXPECT_EQ(Read(u"recstat", kTrustBrowser).value, u"<stat></stat>");
}

// Names and writer texts come from pages and peers: they land in attributes and elements, never
// in the markup itself.
TEST_F(OutputKeyTest, StatusKeepsEachOutputsTextsInsideItsChannel) {
    OutputEntry& sneaky = AddOutput(u"a\"><evil/>");
    sneaky.writer.writerGraph = new haldor::testing::StubMediaGraph();
    sneaky.channel.extraConfig = u"</channel><evil/>";
    OutputEntry& plain = AddOutput(u"b");
    plain.writer.writerGraph = new haldor::testing::StubMediaGraph();
    plain.channel.extraConfig = u"<extra v=\"1\"/>";
    AddOutput(u"c");  // no writer graph: left out

    const PropertyRead read = Read(u"recstat", kTrustBrowser);
    ASSERT_EQ(read.result, S_OK);
    const auto document = haldor::xml::Document::Create();
    ASSERT_EQ(document->LoadXml(read.value), S_OK);
    const haldor::xml::Node root = document->DocumentElement();
    ASSERT_EQ(root.ChildElementCount(u"channel"), 2);
    EXPECT_EQ(root.ChildElementCount(u"evil"), 0);
    const haldor::xml::Node first = root.ChildElement(u"channel", 0);
    EXPECT_EQ(first.Attribute(u"name").Text(), CString(u"a\"><evil/>"));
    EXPECT_EQ(first.Text(), CString(u"</channel><evil/>"));
    EXPECT_EQ(root.ChildElement(u"channel", 1).ChildElementCount(u"extra"), 1);
}

}  // namespace
