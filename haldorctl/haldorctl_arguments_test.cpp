#include "haldorctl/haldorctl_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace haldorctl {
namespace {

ParsedArguments Parse(const std::vector<std::string>& words) {
    const std::vector<std::string_view> views(words.begin(), words.end());
    return ParseArguments(views);
}

TEST(HaldorctlArgumentsTest, CommandsAndTheirWords) {
    const struct {
        std::vector<std::string> words;
        CommandKind kind;
        std::u16string name;
        std::u16string value;
    } cases[] = {
        {{"--help"}, CommandKind::kHelp, u"", u""},
        {{"-h"}, CommandKind::kHelp, u"", u""},
        {{"get", "version"}, CommandKind::kGet, u"version", u""},
        {{"get", "h\xC3\xA9llo"}, CommandKind::kGet, u"h\u00E9llo", u""},
        {{"set", "scene", "2"}, CommandKind::kSet, u"scene", u"2"},
        // A value may be empty, or look like an option.
        {{"set", "k", ""}, CommandKind::kSet, u"k", u""},
        {{"set", "k", "-5"}, CommandKind::kSet, u"k", u"-5"},
        {{"call", "f"}, CommandKind::kCall, u"f", u""},
        {{"call", "f", "a"}, CommandKind::kCall, u"f", u"a"},
        {{"call", "f", "a", "b c", ""}, CommandKind::kCall, u"f", u"a b c "},
        {{"list"}, CommandKind::kList, u"", u""},
        {{"events"}, CommandKind::kEvents, u"", u""},
        {{"keys"}, CommandKind::kKeys, u"", u""},
        {{"item", "keys"}, CommandKind::kItemKeys, u"", u""},
        {{"functions"}, CommandKind::kFunctions, u"", u""},
        {{"grab", "out.png"}, CommandKind::kGrab, u"out.png", u""},
        {{"grab", "out.png", "workspace_wm:0"}, CommandKind::kGrab, u"out.png", u"workspace_wm:0"},
        {{"grab", "out.JPG"}, CommandKind::kGrab, u"out.JPG", u""},
        // The channel texts of record and stream: defaults, then options, with the file's and
        // the address's special characters escaped; the stream key is the address's last part.
        {{"record", "/tmp/a&b.mp4"},
         CommandKind::kRecord,
         u"/tmp/a&b.mp4",
         u"<channel name=\"record\" filetype=\"mp4\" file=\"/tmp/a&amp;b.mp4\"><configuration>"
         u"<video width=\"1280\" height=\"720\" frametime=\"333333\" bitrate=\"2500000\" />"
         u"</configuration></channel>"},
        {{"record", "take.flv", "--fps", "60", "--size", "1920x1080", "--bitrate", "6000000"},
         CommandKind::kRecord,
         u"take.flv",
         u"<channel name=\"record\" filetype=\"flv\" file=\"take.flv\"><configuration>"
         u"<video width=\"1920\" height=\"1080\" frametime=\"166666\" bitrate=\"6000000\" />"
         u"</configuration></channel>"},
        {{"stream", "rtmp://127.0.0.1:1935/live/k\"ey"},
         CommandKind::kStream,
         u"rtmp://127.0.0.1:1935/live/k\"ey",
         u"<channel name=\"stream\" filetype=\"flv\" rtmpUrl=\"rtmp://127.0.0.1:1935/live\" "
         u"streamName=\"k&quot;ey\"><configuration><video width=\"1280\" height=\"720\" "
         u"frametime=\"333333\" bitrate=\"2500000\" /></configuration></channel>"},
        // The replay buffer keeps its seconds as the delay of its pictures, in 100 ns, and takes
        // the program's sound; its save is a command document for it.
        {{"replay", "start"},
         CommandKind::kReplayStart,
         u"replay",
         u"<channel name=\"replay\" filetype=\"replay\" replaytime=\"300000000\"><configuration>"
         u"<video width=\"1280\" height=\"720\" frametime=\"333333\" bitrate=\"2500000\" />"
         u"<audio enable=\"1\" /></configuration></channel>"},
        {{"replay", "start", "--size", "640x360", "--seconds", "300"},
         CommandKind::kReplayStart,
         u"replay",
         u"<channel name=\"replay\" filetype=\"replay\" replaytime=\"3000000000\">"
         u"<configuration><video width=\"640\" height=\"360\" frametime=\"333333\" "
         u"bitrate=\"2500000\" /><audio enable=\"1\" /></configuration></channel>"},
        {{"replay", "save", "/tmp/a\"b.mp4"},
         CommandKind::kReplaySave,
         u"/tmp/a\"b.mp4",
         u"<configuration name=\"replay\"><cmd name=\"StreamDump\" target=\"/tmp/a&quot;b.mp4\" />"
         u"</configuration>"},
        {{"vcam", "start", "studio-1.cam"},
         CommandKind::kVcamStart,
         u"studio-1.cam",
         u"<channel name=\"studio-1.cam\" vcam=\"studio-1.cam\" />"},
        {{"vcam", "stop", "studio"}, CommandKind::kVcamStop, u"studio", u"studio"},
        {{"vcam", "stop"}, CommandKind::kVcamStop, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " with " + std::to_string(c.words.size() - 1) + " words");
        const ParsedArguments parsed = Parse(c.words);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, c.kind);
        EXPECT_EQ(parsed.command.name, c.name);
        EXPECT_EQ(parsed.command.value, c.value);
    }
}

TEST(HaldorctlArgumentsTest, UsageErrorsSayWhy) {
    const struct {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{}, "no command given"},
        {{"--help", "get"}, "--help takes nothing after it"},
        {{"frob"}, "unknown command \"frob\""},
        {{"GET", "version"}, "unknown command \"GET\""},
        {{"get"}, "get: wrong number of arguments"},
        {{"get", "a", "b"}, "get: wrong number of arguments"},
        {{"set", "k"}, "set: wrong number of arguments"},
        {{"set", "k", "v", "w"}, "set: wrong number of arguments"},
        {{"call"}, "call: wrong number of arguments"},
        {{"list", "x"}, "list: wrong number of arguments"},
        {{"events", "x"}, "events: wrong number of arguments"},
        {{"keys", "scene"}, "keys: wrong number of arguments"},
        {{"functions", "x"}, "functions: wrong number of arguments"},
        {{"grab"}, "grab: wrong number of arguments"},
        {{"grab", "a.png", "b", "c"}, "grab: wrong number of arguments"},
        {{"grab", "a.bmp"}, "grab: the file name must end in .png, .jpg or .jpeg"},
        {{"record"}, "record: wrong number of arguments"},
        {{"record", "take"}, "record: the file needs an extension (.mp4, .flv, ...)"},
        {{"record", "dir.d/take"}, "record: the file needs an extension (.mp4, .flv, ...)"},
        {{"record", "a.mp4", "--fps"}, "record: --fps needs a value"},
        {{"record", "a.mp4", "--fps", "0"},
         "record: --fps: expected WIDTHxHEIGHT (16 to 7680 by 16 to 4320), frames a second (1 to "
         "240) or bits a second (10000 to 500000000)"},
        {{"record", "a.mp4", "--size", "1920"},
         "record: --size: expected WIDTHxHEIGHT (16 to 7680 by 16 to 4320), frames a second (1 "
         "to 240) or bits a second (10000 to 500000000)"},
        {{"record", "a.mp4", "--speed", "1"}, "record: unknown option \"--speed\""},
        {{"stream", "http://server/live/key"}, "stream: expected rtmp://SERVER/APP/STREAMKEY"},
        // Only a replay buffer keeps seconds.
        {{"record", "a.mp4", "--seconds", "5"}, "record: unknown option \"--seconds\""},
        {{"replay"}, "replay: start or save expected"},
        {{"replay", "begin"}, "replay: start or save expected"},
        {{"replay", "start", "--seconds", "301"},
         "replay start: --seconds: expected a whole number of seconds from 1 to 300"},
        {{"replay", "start", "--seconds", "0"},
         "replay start: --seconds: expected a whole number of seconds from 1 to 300"},
        {{"replay", "start", "--fps"}, "replay start: --fps needs a value"},
        {{"replay", "save"}, "replay save: wrong number of arguments"},
        {{"replay", "save", "a.mp4", "b.mp4"}, "replay save: wrong number of arguments"},
        {{"replay", "save", "clip.flv"}, "replay save: the file name must end in .mp4"},
        {{"vcam", "open", "x"}, "vcam: start or stop expected"},
        {{"vcam", "start"}, "vcam start: wrong number of arguments"},
        {{"vcam", "stop", "a", "b"}, "vcam stop: wrong number of arguments"},
        // The name becomes a pipe's: no separators, no blanks, nothing that needs escaping.
        {{"vcam", "start", "a\\b"},
         "vcam: a camera's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"vcam", "start", "a\"b"},
         "vcam: a camera's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"vcam", "stop", ""}, "vcam: a camera's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"vcam", "start", std::string(65, 'c')},
         "vcam: a camera's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"stream", "rtmp://server/"}, "stream: expected rtmp://SERVER/APP/STREAMKEY"},
        // An error line shows at most 200 characters of what the user gave.
        {{std::string(500, 'x')},
         "unknown command \"" + std::string(200, 'x') + "... (300 more characters)\""},
        {{"get", ""}, "get: the first argument is empty"},
        {{"get", "\xFF"}, "get: an argument is not UTF-8 text"},
        {{"call", "f", "ok", "\xC3"}, "call: an argument is not UTF-8 text"},
        // An encoded surrogate is not UTF-8 either.
        {{"set", "k", "\xED\xA0\x80"}, "set: an argument is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const ParsedArguments parsed = Parse(c.words);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(HaldorctlArgumentsTest, ItemCommandsTakeAPathANameAndForSetAValue) {
    const ParsedArguments get = Parse({"item", "get", "videoitem:0:0", "prop:alpha"});
    ASSERT_TRUE(get.ok) << get.error;
    EXPECT_EQ(get.command.kind, CommandKind::kItemGet);
    EXPECT_EQ(get.command.name, u"videoitem:0:0");
    EXPECT_EQ(get.command.property, u"prop:alpha");
    EXPECT_EQ(get.command.value, u"");
    const ParsedArguments set = Parse({"item", "set", "videoitem:{A}", "prop:pos", "0,0,.5,.5"});
    ASSERT_TRUE(set.ok) << set.error;
    EXPECT_EQ(set.command.kind, CommandKind::kItemSet);
    EXPECT_EQ(set.command.property, u"prop:pos");
    EXPECT_EQ(set.command.value, u"0,0,.5,.5");
    EXPECT_TRUE(Parse({"item", "set", "videoitem:0:1", "remove", ""}).ok);

    const struct {
        std::vector<std::string> words;
        std::string error;
    } errors[] = {
        {{"item"}, "item: get, set or keys expected"},
        {{"item", "put", "p", "n"}, "item: get, set or keys expected"},
        {{"item", "keys", "videoitem:0:0"}, "item: wrong number of arguments"},
        {{"item", "get", "p"}, "item: wrong number of arguments"},
        {{"item", "get", "p", "n", "v"}, "item: wrong number of arguments"},
        {{"item", "set", "p", "n"}, "item: wrong number of arguments"},
        {{"item", "get", "", "n"}, "item: the path and the name must not be empty"},
        {{"item", "get", "p", "\xFF"}, "item: an argument is not UTF-8 text"},
    };
    for (const auto& c : errors) {
        const ParsedArguments parsed = Parse(c.words);
        EXPECT_FALSE(parsed.ok) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

// Whoever runs the tool chooses its words: many of them, and long ones, are read in one pass.
TEST(HaldorctlArgumentsTest, ManyAndLongWordsAreJoinedWhole) {
    std::vector<std::string> words{"call", "f"};
    constexpr std::size_t kWords = 200000;
    words.insert(words.end(), kWords, "ab");
    words.push_back(std::string(4 << 20, 'z'));
    const ParsedArguments parsed = Parse(words);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.command.value.size(), kWords * 3 + (4u << 20));
    EXPECT_EQ(parsed.command.value.substr(0, 6), u"ab ab ");
    EXPECT_EQ(parsed.command.value.back(), u'z');
}

TEST(HaldorctlArgumentsTest, UsageNamesEveryCommand) {
    const std::string_view usage = UsageText();
    for (const char* word :
         {"get KEY", "set KEY VALUE", "call FUNCTION", "list", "events", "keys", "functions",
          "grab FILE [ID]", "record FILE", "stream rtmp://", "replay start", "replay save FILE",
          "vcam start NAME", "vcam stop [NAME]", "item get PATH NAME", "item keys", "--help"}) {
        EXPECT_NE(usage.find(word), std::string_view::npos) << word;
    }
}

}  // namespace
}  // namespace haldorctl
