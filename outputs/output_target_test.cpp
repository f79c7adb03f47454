#include "outputs/output_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const WCHAR* attributes;  // of the channel element
    const WCHAR* codecs;      // the configuration's children
    HRESULT hr;
    const WCHAR* text;
    const WCHAR* type;
};

const Case kCases[] = {
    // Streams: the address and the stream name joined, the file after them when there is one.
    {u"rtmpUrl='rtmp://h/app' streamName='key'", u"", S_OK, u"rtmp://h/app+key\\\\vid:libx264ext",
     u"flash\\rtmp"},
    {u"rtmpUrl='rtmp://h/app' streamName='key' file='C:\\r.flv'", u"", S_OK,
     u"rtmp://h/app+key+C:\\r.flv\\\\vid:libx264ext", u"flash\\rtmp"},
    {u"filetype='' rtmpUrl='rtmp://h/app' streamName='key'", u"", S_OK,
     u"rtmp://h/app+key\\\\vid:libx264ext", u"flash\\rtmp"},
    // An address without a stream name is dropped, but for the one that needs none.
    {u"rtmpUrl='rtmp://h/app'", u"", E_INVALIDARG, nullptr, nullptr},
    {u"rtmpUrl='rtmp://h/app' file='C:\\r.flv'", u"", S_OK, u"C:\\r.flv\\\\vid:libx264ext",
     u"flash\\flv"},
    {u"rtmpUrl='rtmp://nomaster'", u"", S_OK, u"rtmp://nomaster\\\\vid:libx264ext", u"flash\\rtmp"},
    {u"streamName='key'", u"", E_INVALIDARG, nullptr, nullptr},
    {u"", u"", E_INVALIDARG, nullptr, nullptr},
    // Other file types are files of that type; the named kinds take no options.
    {u"filetype='mp4' file='C:\\a.mp4'", u"", S_OK, u"C:\\a.mp4\\\\vid:libx264ext", u"unk\\mp4"},
    {u"filetype='mp4'", u"", E_INVALIDARG, nullptr, nullptr},
    {u"filetype='asf' file='C:\\a.asf'", u"", S_OK, u"C:\\a.asf", u"asf"},
    {u"filetype='renderdev' file='dev0'", u"", S_OK, u"dev0", u"renderdev"},
    {u"filetype='renderdev'", u"", E_INVALIDARG, nullptr, nullptr},
    {u"filetype='renderclsid' file='{0}|C:\\x'", u"", S_OK, u"{0}|C:\\x", u"renderclsid"},
    // A replay buffer has no address: the caller's text stays as it was.
    {u"filetype='replay'", u"", S_OK, u"before", u"replay"},
    {u"filetype='replay' file='C:\\x' extraConfig='e'", u"", S_OK, u"before", u"replay"},
    // Options in their order: video codec, audio codec, extra options.
    {u"filetype='mkv' file='a.mkv' extraConfig='fast'",
     u"<video codec='h264&amp;ex:preset:fast'/><audio codec='aac'/>", S_OK,
     u"a.mkv\\\\vid:h264&ex:preset:fast\\aud:aac\\fast", u"unk\\mkv"},
    {u"filetype='mkv' file='a.mkv'", u"<video codec=''/>", S_OK, u"a.mkv", u"unk\\mkv"},
    {u"filetype='mkv' file='a.mkv' extraConfig='x'", u"<video codec=''/>", S_OK, u"a.mkv\\\\x",
     u"unk\\mkv"},
};

TEST(OutputTarget, DerivedByFileTypeWithTheOptionsAfterTwoBackslashes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - kCases));
        const std::u16string xml = u"<channel name='out' " + std::u16string(c.attributes) +
                                   u"><configuration>" + c.codecs + u"</configuration></channel>";
        ChannelDescription channel;
        ASSERT_EQ(ReadChannelDescription(xml.c_str(), channel).hr, S_OK);
        OutputTarget target{u"before", u"before"};
        EXPECT_EQ(GetOutputTarget(channel, channel.file, target), c.hr);
        EXPECT_EQ(target.text, c.text != nullptr ? c.text : u"before");
        EXPECT_EQ(target.type, c.type != nullptr ? c.type : u"before");
    }
}

// The file given, not the channel's, decides: the output's file may have been switched since.
TEST(OutputTarget, TakesTheFileItIsGiven) {
    ChannelDescription channel;
    ASSERT_EQ(ReadChannelDescription(u"<c name='o' filetype='mp4' file='a.mp4'/>", channel).hr,
              S_OK);
    OutputTarget target;
    EXPECT_EQ(GetOutputTarget(channel, u"b.mp4", target), S_OK);
    EXPECT_EQ(target.text, u"b.mp4\\\\vid:libx264ext");
    EXPECT_EQ(GetOutputTarget(channel, u"", target), E_INVALIDARG);
}

}  // namespace
