#include "engines/mediagraph/graph_configuration.h"

#include <gtest/gtest.h>

namespace haldor::mediagraph {
namespace {

ParseResult Parse(const std::u16string& text, GraphConfiguration* configuration) {
    return ParseGraphConfiguration(text.c_str(), configuration);
}

TEST(GraphConfiguration, ReadsSourceTargetStreamsEventAndConnections) {
    GraphConfiguration configuration;
    ParseResult result = Parse(
        u"<configure><graphcontrol debuggraph=\"1\" />"
        u"<source type=\"file\" videofile=\"C:\\a.mp4*0\\\\opt\" audiofile=\"C:\\a.mp4*0\" />"
        u"<target type=\"file\" file=\"out.mp4\" videocx=\"1280\" videocy=\"720\" "
        u"frametime=\"333333\"><video rendprior=\"VMR9R\"><anything /></video></target>"
        u"<params><event window=\"4660\" message=\"1044\" instdata=\"-7\" /></params>"
        u"<videostream vih2=\"1\"><params /><effect id=\"JXStreamCorr0\" clsid=\"JXStreamCorr\" />"
        u"<effect id=\"VDec\" clsid=\"{212690FB-83E5-4526-8FD7-74478B7939CD}\" optional=\"1\" "
        u"direct=\"1\" /></videostream>"
        u"<audiostream />"
        u"<connect out=\"Effect:A\" in=\"Effect:B\" type=\"video\" /></configure>",
        &configuration);
    ASSERT_EQ(result.result, S_OK) << result.error;
    EXPECT_EQ(configuration.sourceType, SourceType::File);
    EXPECT_EQ(configuration.videoFile.path, u"C:\\a.mp4");
    EXPECT_EQ(configuration.videoFile.options, u"\\\\opt");
    EXPECT_EQ(configuration.audioFile.path, u"C:\\a.mp4");
    EXPECT_EQ(configuration.targetType, u"file");
    EXPECT_EQ(configuration.targetFile, u"out.mp4");
    EXPECT_EQ(configuration.targetWidth, 1280);
    EXPECT_EQ(configuration.targetHeight, 720);
    EXPECT_EQ(configuration.targetFrameTime, 333333);
    EXPECT_TRUE(configuration.event.enabled);
    EXPECT_EQ(configuration.event.window, 4660u);
    EXPECT_EQ(configuration.event.message, 1044u);
    EXPECT_EQ(configuration.event.instanceData, -7);
    ASSERT_EQ(configuration.video.effects.size(), 2u);
    EXPECT_EQ(configuration.video.effects[0].clsid, u"JXStreamCorr");
    EXPECT_TRUE(configuration.video.effects[1].optional);
    EXPECT_TRUE(configuration.video.effects[1].direct);
    EXPECT_TRUE(configuration.audio.present);
    ASSERT_EQ(configuration.connections.size(), 1u);
    EXPECT_EQ(configuration.connections[0].in, u"Effect:B");
}

TEST(GraphConfiguration, EventDisabledOrWithoutWindowPostsNothing) {
    for (const char16_t* params : {u"<params><event window=\"5\" enable=\"0\" /></params>",
                                   u"<params><event /></params>", u""}) {
        GraphConfiguration configuration;
        std::u16string text = u"<configure><source type=\"live\" videodev=\"cam\" />" +
                              std::u16string(params) + u"</configure>";
        ASSERT_EQ(Parse(text, &configuration).result, S_OK);
        EXPECT_FALSE(configuration.event.enabled) << std::string(text.begin(), text.end());
    }
}

struct Refused {
    const char16_t* text;
    const char* reason;  // a part of the error text
};

class RefusedConfiguration : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedConfiguration, FailsWithInvalidArgAndAReason) {
    GraphConfiguration configuration;
    configuration.targetFile = u"untouched";
    ParseResult result = Parse(GetParam().text, &configuration);
    EXPECT_EQ(result.result, E_INVALIDARG);
    EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
    EXPECT_EQ(configuration.targetFile, u"untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedConfiguration,
    ::testing::Values(
        Refused{u"", "XML"}, Refused{u"<configure><source type=\"file\"", "XML"},
        Refused{u"<graph><source type=\"file\" videofile=\"a\" /></graph>", "<configure>"},
        Refused{u"<configure />", "no <source>"},
        Refused{u"<configure><source videofile=\"a\" /></configure>", "no type"},
        Refused{u"<configure><source type=\"disk\" /></configure>", "unknown type"},
        Refused{u"<configure><source type=\"file\" /></configure>", "no file"},
        Refused{u"<configure><source type=\"live\" /></configure>", "no device"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" /><virus /></configure>",
                "unknown element <virus>"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<target videocx=\"100000\" /></configure>",
                "videocx"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<target videocy=\"0\" /></configure>",
                "videocy"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<target videocx=\"12abc\" /></configure>",
                "videocx"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<target frametime=\"-1\" /></configure>",
                "frametime"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<params><event window=\"99999999999999999999\" /></params></configure>",
                "window"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<params><event message=\"70000\" /></params></configure>",
                "message"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<videostream><effect clsid=\"x\" /></videostream></configure>",
                "no id"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<connect out=\"a\" /></configure>",
                "out and in"},
        Refused{u"<configure><source type=\"file\" videofile=\"a\" />"
                u"<videocompressor><params bitrate=\"-5\" /></videocompressor></configure>",
                "bitrate"}));

std::u16string Repeated(const std::u16string& element, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += element;
    }
    return text;
}

std::u16string WithFileSource(const std::u16string& inside) {
    return u"<configure><source type=\"file\" videofile=\"a\" />" + inside + u"</configure>";
}

std::u16string Target(const char16_t* attribute, LONGLONG value) {
    const std::string number = std::to_string(value);
    return WithFileSource(u"<target " + std::u16string(attribute) + u"=\"" +
                          std::u16string(number.begin(), number.end()) + u"\" />");
}

// Each limit of a configuration: the value at the limit is read, one past it is refused.
TEST(GraphConfiguration, EachLimitIsReadAtItsValueAndRefusedOnePast) {
    const struct {
        const char* limit;
        std::u16string atLimit;
        std::u16string pastLimit;
    } cases[] = {
        {"videocx", Target(u"videocx", kMaxVideoSide), Target(u"videocx", kMaxVideoSide + 1)},
        {"videocy", Target(u"videocy", kMaxVideoSide), Target(u"videocy", kMaxVideoSide + 1)},
        {"videocx low", Target(u"videocx", 1), Target(u"videocx", 0)},
        {"frametime", Target(u"frametime", kMaxFrameTime), Target(u"frametime", kMaxFrameTime + 1)},
        {"frametime low", Target(u"frametime", 1), Target(u"frametime", 0)},
        {"effects",
         WithFileSource(u"<videostream>" + Repeated(u"<effect id=\"e\" />", kMaxEffectsPerStream) +
                        u"</videostream>"),
         WithFileSource(u"<videostream>" +
                        Repeated(u"<effect id=\"e\" />", kMaxEffectsPerStream + 1) +
                        u"</videostream>")},
        {"connections",
         WithFileSource(Repeated(u"<connect out=\"a\" in=\"b\" />", kMaxConnections)),
         WithFileSource(Repeated(u"<connect out=\"a\" in=\"b\" />", kMaxConnections + 1))},
    };
    for (const auto& c : cases) {
        GraphConfiguration configuration;
        ParseResult result = Parse(c.atLimit, &configuration);
        EXPECT_EQ(result.result, S_OK) << c.limit << ": " << result.error;
        EXPECT_EQ(Parse(c.pastLimit, &configuration).result, E_INVALIDARG) << c.limit;
    }
}

TEST(GraphConfiguration, TheLongestTextIsReadAndOneUnitMoreRefused) {
    const std::u16string frame = u"<configure><source type=\"file\" videofile=\"\" /></configure>";
    std::u16string text = frame;
    text.insert(text.find(u"\"\"") + 1, kMaxConfigurationLength - frame.size(), u'a');
    ASSERT_EQ(text.size(), kMaxConfigurationLength);
    GraphConfiguration configuration;
    EXPECT_EQ(Parse(text, &configuration).result, S_OK);
    text.insert(text.find(u"videofile=\"") + 11, 1, u'a');
    EXPECT_EQ(Parse(text, &configuration).result, E_INVALIDARG);
}

TEST(GraphConfiguration, RefusesTooManyEffectsAndConnections) {
    std::u16string effects;
    for (std::size_t i = 0; i <= kMaxEffectsPerStream; ++i) {
        effects += u"<effect id=\"e\" />";
    }
    GraphConfiguration configuration;
    ParseResult result = Parse(u"<configure><source type=\"file\" videofile=\"a\" /><videostream>" +
                                   effects + u"</videostream></configure>",
                               &configuration);
    EXPECT_EQ(result.result, E_INVALIDARG);
    EXPECT_NE(result.error.find("effects"), std::string::npos);

    std::u16string connections;
    for (std::size_t i = 0; i <= kMaxConnections; ++i) {
        connections += u"<connect out=\"a\" in=\"b\" />";
    }
    result = Parse(
        u"<configure><source type=\"file\" videofile=\"a\" />" + connections + u"</configure>",
        &configuration);
    EXPECT_EQ(result.result, E_INVALIDARG);
}

TEST(GraphConfiguration, RefusesAnOverlongTextAndNullPointers) {
    std::u16string text = u"<configure><source type=\"file\" videofile=\"" +
                          std::u16string(kMaxConfigurationLength, u'a') + u"\" /></configure>";
    GraphConfiguration configuration;
    EXPECT_EQ(Parse(text, &configuration).result, E_INVALIDARG);
    EXPECT_EQ(ParseGraphConfiguration(nullptr, &configuration).result, E_POINTER);
    EXPECT_EQ(ParseGraphConfiguration(u"<configure />", nullptr).result, E_POINTER);
}

}  // namespace
}  // namespace haldor::mediagraph
