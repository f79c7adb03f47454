// Reading a writer's target from the file type and target text the host derives for a channel.
#include "engines/mediagraph/output_target.h"

#include <gtest/gtest.h>

namespace haldor::mediagraph {
namespace {

struct TargetCase {
    const char* name;
    std::u16string fileType;
    std::u16string text;
    OutputTarget expected;
};

TEST(OutputTarget, TheHostsTargetTextsGiveTheirContainerDestinationsAndCodecs) {
    const TargetCase cases[] = {
        {"mp4 file with the default codec",
         u"unk\\mp4",
         u"/rec/a.mp4\\\\vid:libx264ext",
         {"mp4", "", "/rec/a.mp4", "libx264ext", "", {}, ""}},
        {"flv file without options",
         u"flash\\flv",
         u"/rec/a.flv",
         {"flv", "", "/rec/a.flv", "", "", {}, ""}},
        {"stream",
         u"flash\\rtmp",
         u"rtmp://host/app+key\\\\vid:libx264ext\\aud:aac",
         {"flv", "rtmp://host/app/key", "", "libx264ext", "aac", {}, ""}},
        {"stream with a file copy and extra options",
         u"flash\\rtmp",
         u"rtmp://host/app/+key+/rec/b.flv\\\\vid:x\\buffer:1\\\\",
         {"flv", "rtmp://host/app/key", "/rec/b.flv", "x", "", {"buffer:1"}, ""}},
        {"no server, a file only",
         u"flash\\rtmp",
         u"rtmp://nomaster+/rec/c.flv",
         {"flv", "", "/rec/c.flv", "", "", {}, ""}},
    };
    for (const TargetCase& test : cases) {
        SCOPED_TRACE(test.name);
        OutputTarget target;
        ASSERT_TRUE(ParseOutputTarget(test.fileType, test.text, &target));
        EXPECT_EQ(target.container, test.expected.container);
        EXPECT_EQ(target.streamUrl, test.expected.streamUrl);
        EXPECT_EQ(target.file, test.expected.file);
        EXPECT_EQ(target.videoCodec, test.expected.videoCodec);
        EXPECT_EQ(target.audioCodec, test.expected.audioCodec);
        EXPECT_EQ(target.extraOptions, test.expected.extraOptions);
    }
}

TEST(OutputTarget, TextsThatNameNothingToWriteAreRefused) {
    OutputTarget target;
    EXPECT_FALSE(ParseOutputTarget(u"renderdev", u"/rec/a.mp4", &target));
    EXPECT_FALSE(ParseOutputTarget(u"unk\\", u"/rec/a.mp4", &target));
    EXPECT_FALSE(ParseOutputTarget(u"unk\\mp4", u"\\\\vid:libx264ext", &target));
    EXPECT_FALSE(ParseOutputTarget(u"flash\\rtmp", u"rtmp://host/app", &target));
    EXPECT_FALSE(ParseOutputTarget(u"flash\\rtmp", u"rtmp://nomaster", &target));
}

TEST(OutputTarget, TheDescriptionLeavesTheStreamKeyOut) {
    OutputTarget target;
    ASSERT_TRUE(
        ParseOutputTarget(u"flash\\rtmp", u"rtmp://host/app+secret-key+/rec/d.flv", &target));
    const std::string description = DescribeTarget(target);
    EXPECT_EQ(description.find("secret-key"), std::string::npos) << description;
    EXPECT_NE(description.find("rtmp://host/app/"), std::string::npos) << description;
    EXPECT_NE(description.find("/rec/d.flv"), std::string::npos) << description;
}

TEST(OutputTarget, AHugeOptionListIsReadInOnePass) {
    // Two hundred thousand short options: a reader that rescanned or copied the rest for each
    // option would take minutes.
    std::u16string text = u"/rec/a.mp4\\\\";
    for (int i = 0; i < 200000; ++i) {
        text += u"\\x";
    }
    text += u"\\vid:libx264";
    OutputTarget target;
    ASSERT_TRUE(ParseOutputTarget(u"unk\\mp4", text, &target));
    EXPECT_EQ(target.videoCodec, "libx264");
    EXPECT_EQ(target.extraOptions.size(), 200000u);
}

}  // namespace
}  // namespace haldor::mediagraph
