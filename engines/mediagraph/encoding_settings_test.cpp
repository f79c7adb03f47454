// Reading an encoder's parameter text as the host composes it from a channel's codec text.
#include "engines/mediagraph/encoding_settings.h"

#include <gtest/gtest.h>

namespace haldor::mediagraph {
namespace {

TEST(EncodingSettings, TheBitRateAndKeyFrameRateAreTakenAndTheRestKeptForTheCodec) {
    EncodingSettings settings;
    ReadCodecParameters(u"ctx:b:2500000&ctx:g:2&preset:veryfast&ctx:time_base:100/2500", settings);
    EXPECT_EQ(settings.videoBitrate, 2500000);
    EXPECT_EQ(settings.keyFrameSeconds, 2);
    EXPECT_EQ(settings.codecOptions, (CodecOptions{{"preset", "veryfast"}}));
    EXPECT_EQ(settings.contextOptions, (CodecOptions{{"time_base", "100/2500"}}));
}

TEST(EncodingSettings, BadNumbersAndPartsWithoutAValueLeaveTheSettingsAsTheyWere) {
    EncodingSettings settings;
    ReadCodecParameters(u"ctx:b:fast&ctx:g:-1&ctx:b:&preset&&:x&ctx:g:3x", settings);
    EXPECT_EQ(settings.videoBitrate, EncodingSettings{}.videoBitrate);
    EXPECT_EQ(settings.keyFrameSeconds, EncodingSettings{}.keyFrameSeconds);
    EXPECT_TRUE(settings.codecOptions.empty());
    EXPECT_TRUE(settings.contextOptions.empty());
}

TEST(EncodingSettings, OnlyH264AndAacAreEncoded) {
    for (const char* name : {"", "libx264ext", "libx264", "h264"}) {
        EXPECT_TRUE(IsH264Codec(name)) << name;
    }
    EXPECT_FALSE(IsH264Codec("mpeg2video"));
    EXPECT_FALSE(IsH264Codec("nvenc"));
    for (const char* name : {"", "aac", "libfdk_aac"}) {
        EXPECT_TRUE(IsAacCodec(name)) << name;
    }
    EXPECT_FALSE(IsAacCodec("opus"));
}

TEST(EncodingSettings, AHugeParameterTextIsReadInOnePass) {
    std::u16string text;
    for (int i = 0; i < 1000000; ++i) {
        text += u"&";
    }
    text += u"ctx:b:1000";
    EncodingSettings settings;
    ReadCodecParameters(text, settings);
    EXPECT_EQ(settings.videoBitrate, 1000);
}

}  // namespace
}  // namespace haldor::mediagraph
