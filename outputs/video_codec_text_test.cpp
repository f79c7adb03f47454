#include "outputs/video_codec_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VideoCodecText, SplitsTheNameAndMarksEachOptionForTheCodecContext) {
    struct Case {
        const WCHAR* codecText;
        const WCHAR* bitrate;
        const WCHAR* keyFrameRate;
        const WCHAR* name;
        const WCHAR* parameters;
    };
    const Case cases[] = {
        {u"libx264ext&ex:preset:veryfast&time_base:100/2500", u"400000", u"4", u"libx264ext",
         u"ctx:b:400000&ctx:g:4&preset:veryfast&ctx:time_base:100/2500"},
        // No options: nothing follows the key-frame rate, not even a separator.
        {u"libx264ext", u"2500000", u"60", u"libx264ext", u"ctx:b:2500000&ctx:g:60"},
        // Rates go on as the channel wrote them.
        {u"libx264ext", u"2500k", u"2s", u"libx264ext", u"ctx:b:2500k&ctx:g:2s"},
        {u"h264_qsv&profile:high&level:41", u"6000000", u"2", u"h264_qsv",
         u"ctx:b:6000000&ctx:g:2&ctx:profile:high&ctx:level:41"},
        // Only "ex:" right after a separator marks the encoder's own option.
        {u"libx264ext&ex:tune:zerolatency&x:ex:1", u"1", u"1", u"libx264ext",
         u"ctx:b:1&ctx:g:1&tune:zerolatency&ctx:x:ex:1"},
        // A separator at the end leaves a bare mark as the option text.
        {u"vp8&", u"400000", u"4", u"vp8", u"ctx:b:400000&ctx:g:4&ctx:"},
        // No name: the encoder refuses it, the text does not.
        {u"&ex:a:1", u"400000", u"4", u"", u"ctx:b:400000&ctx:g:4&a:1"},
        {u"", u"400000", u"4", u"", u"ctx:b:400000&ctx:g:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        const VideoCodecSetup setup = ReadVideoCodecText(c.codecText, c.bitrate, c.keyFrameRate);
        EXPECT_EQ(setup.name, c.name);
        EXPECT_EQ(setup.parameters, c.parameters);
    }
}

// A channel can carry any number of options; each costs its own length once.
TEST(VideoCodecText, ManyOptionsAreAllKept) {
    constexpr int kOptions = 200000;
    std::u16string text = u"libx264ext";
    std::u16string expected = u"ctx:b:400000&ctx:g:4";
    for (int k = 0; k < kOptions; ++k) {
        text += (k % 2 == 0) ? u"&ex:a:1" : u"&b:2";
        expected += (k % 2 == 0) ? u"&a:1" : u"&ctx:b:2";
    }
    const VideoCodecSetup setup = ReadVideoCodecText(CString(text.c_str()), u"400000", u"4");
    EXPECT_EQ(setup.name, u"libx264ext");
    EXPECT_EQ(setup.parameters, CString(expected.c_str()));
}

}  // namespace
