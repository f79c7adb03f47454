#include "app/haldorctl_arguments.h"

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
        {{"grab", "out.png"}, CommandKind::kGrab, u"out.png", u""},
        {{"grab", "out.png", "workspace_wm:0"}, CommandKind::kGrab, u"out.png", u"workspace_wm:0"},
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
        {{"grab"}, "grab: wrong number of arguments"},
        {{"grab", "a.png", "b", "c"}, "grab: wrong number of arguments"},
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
        {{"item"}, "item: get or set expected"},
        {{"item", "put", "p", "n"}, "item: get or set expected"},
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
    for (const char* word : {"get KEY", "set KEY VALUE", "call FUNCTION", "list", "events",
                             "grab FILE.png [ID]", "--help"}) {
        EXPECT_NE(usage.find(word), std::string_view::npos) << word;
    }
}

}  // namespace
}  // namespace haldorctl
