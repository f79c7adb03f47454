#include "haldorctl/haldorctl_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace haldorctl {
namespace {

TEST(HaldorctlOutputTest, FailuresShowTheCodeInHexAndItsMeaning) {
    EXPECT_EQ(FailureLine("get version", E_UNEXPECTED),
              "haldorctl: get version: 0x8000FFFF (unexpected failure)\n");
    const struct {
        HRESULT hr;
        const char* text;
    } cases[] = {
        {E_INVALIDARG, "0x80070057 (invalid argument)"},
        {MK_E_UNAVAILABLE, "0x800401E3 (no such object is running)"},
        {RPC_E_DISCONNECTED, "0x80010108 (the program went away)"},
        {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "0x80070003 (path not found)"},
        {HRESULT_FROM_WIN32(ERROR_NOT_FOUND), "0x80070490 (not found)"},
        {static_cast<HRESULT>(0x80041234u), "0x80041234 (unknown failure)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HresultText(c.hr), c.text);
    }
}

// A program that serves as many clients as it takes says so, and the user learns what to do.
TEST(HaldorctlOutputTest, ABusyProgramSaysWhyAndWhatToDo) {
    const std::string busy = FailureLine("connect", HRESULT_FROM_WIN32(ERROR_PIPE_BUSY));
    EXPECT_NE(busy.find("0x800700E7 (the program serves as many clients as it takes"),
              std::string::npos)
        << busy;
    EXPECT_NE(busy.find("hint: the program is busy"), std::string::npos) << busy;
    EXPECT_EQ(busy.find("went away"), std::string::npos) << busy;
}

// A failure the user can act on says how, in a line of its own.
TEST(HaldorctlOutputTest, FailuresWithARemedyGiveAHint) {
    const std::string notRunning = FailureLine("connect", REGDB_E_CLASSNOTREG);
    EXPECT_EQ(notRunning.rfind("haldorctl: connect: 0x80040154 (class not registered)\n"
                               "haldorctl: hint: no haldor program runs for this user",
                               0),
              0u)
        << notRunning;
    EXPECT_NE(notRunning.find("haldor /Regserver"), std::string::npos) << notRunning;
    EXPECT_NE(FailureLine("get x", E_NOTIMPL).find("hint: the program has no such key"),
              std::string::npos);
    EXPECT_EQ(FailureLine("get x", E_UNEXPECTED).find("hint"), std::string::npos);
}

// The program's listings become aligned columns under a heading; a line of another shape is
// shown as it came, still one line.
TEST(HaldorctlOutputTest, ListingsBecomeColumns) {
    EXPECT_EQ(KeyListingTable(u"version\t0\t-\tthe program's version\n"
                              u"scene[:*]\t20\t20\tview N's scene\n"
                              u"odd line\n"),
              "KEY                               READ   WRITE  DESCRIPTION\n"
              "version                           0      -      the program's version\n"
              "scene[:*]                         20     20     view N's scene\n"
              "odd line\n");
    EXPECT_EQ(FunctionListingTable(u"startstream\t255\tstarts an output"),
              "FUNCTION                          LEVEL  DESCRIPTION\n"
              "startstream                       255    starts an output\n");
    // A name longer than its column keeps a blank after it.
    const std::u16string longName(40, u'k');
    EXPECT_EQ(FunctionListingTable(longName + u"\t0\td\n"),
              "FUNCTION                          LEVEL  DESCRIPTION\n" + std::string(40, 'k') +
                  " 0      d\n");
    EXPECT_EQ(KeyListingTable(u""),
              "KEY                               READ   WRITE  DESCRIPTION\n");
}

TEST(HaldorctlOutputTest, AHugeListingIsLaidOutInOnePass) {
    std::u16string listing;
    constexpr std::size_t kLines = 200000;
    for (std::size_t line = 0; line < kLines; ++line) {
        listing += u"k\t0\t-\td\n";
    }
    listing += std::u16string(1 << 20, u'\t');  // one line of a million fields
    const std::string table = KeyListingTable(listing);
    EXPECT_EQ(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')), kLines + 2);
}

// "not implemented" from a name the program knows is told from a name it does not have.
TEST(HaldorctlOutputTest, ANameTheProgramDoesNotImplementIsToldFromAMistypedOne) {
    EXPECT_EQ(NotImplementedHint("key", u"scen", u""),
              "haldorctl: hint: the program has no key \"scen\": \"haldorctl keys\" lists "
              "them\n");
    EXPECT_EQ(NotImplementedHint("key", u"viewshot:0", u"viewshot:*\t0\t-\ta picture\n"),
              "haldorctl: hint: \"viewshot:0\" is a key the program knows (read level 0, write "
              "level -; - for none), but it answers \"not implemented\" for this use\n");
    EXPECT_EQ(NotImplementedHint("function", u"loadpresets", u"loadpresets\t20\tloads\n"),
              "haldorctl: hint: \"loadpresets\" is a function the program knows (level 20), "
              "but it answers \"not implemented\" for this use\n");
    EXPECT_EQ(NotImplementedHint("function", u"f", u""),
              "haldorctl: hint: the program has no function \"f\": \"haldorctl functions\" "
              "lists them\n");
    // The name is clipped like every argument an error line shows.
    const std::string hint = NotImplementedHint("key", std::u16string(5000, u'x'), u"");
    EXPECT_LT(hint.size(), 400u);
    // The hint replaces the general one after the failure line.
    EXPECT_EQ(FailureLine("get scen", E_NOTIMPL, "haldorctl: hint: own\n"),
              "haldorctl: get scen: 0x80004001 (not implemented)\nhaldorctl: hint: own\n");
}

// An item property nobody knows is told to be a spelling matter, with the name as given.
TEST(HaldorctlOutputTest, AnUnknownItemPropertySaysHowNamesAreCompared) {
    const std::string hint = UnknownItemPropertyHint(u"prop:opwhenfinished");
    EXPECT_EQ(hint.rfind("haldorctl: hint: neither the item nor its source has a property "
                         "\"prop:opwhenfinished\": names are compared exactly, letter case "
                         "included, and the settings of items and sources carry the prefix "
                         "\"prop:\"",
                         0),
              0u)
        << hint;
    EXPECT_LT(UnknownItemPropertyHint(std::u16string(5000, u'x')).size(), 600u);
}

TEST(HaldorctlOutputTest, ArgumentsAreClippedAtTwoHundredCharacters) {
    EXPECT_EQ(ClippedArgument(std::u16string(200, u'a')), std::string(200, 'a'));
    EXPECT_EQ(ClippedArgument(std::u16string(201, u'a')),
              std::string(200, 'a') + "... (1 more characters)");
    // A character of two units is never cut in half.
    std::u16string pairs(199, u'a');
    pairs += u"\U0001F600\U0001F600";
    EXPECT_EQ(ClippedArgument(pairs), std::string(199, 'a') + "... (4 more characters)");
}

TEST(HaldorctlOutputTest, EachValueIsOneWord) {
    using namespace haldor::ipc;
    const auto text = [](std::u16string value) { return AutomationValue(AutomationText(value)); };
    const struct {
        AutomationValue value;
        const char* word;
    } cases[] = {
        {text(u"Scene2"), "Scene2"},
        {text(u"h\u00E9"), "h\xC3\xA9"},
        {text(u""), "\"\""},
        {AutomationValue(AutomationText()), "\"\""},
        {text(u"two words"), "\"two words\""},
        {text(u"line\nbreak\r\ttab"), "\"line\\nbreak\\r\\ttab\""},
        {text(u"say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\""},
        {text(std::u16string(u"a\x01z")), "\"a\\x01z\""},
        {AutomationValue(std::int32_t{-5}), "-5"},
        {AutomationValue(std::uint32_t{4000000000u}), "4000000000"},
        {AutomationValue(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {AutomationValue(true), "true"},
        {AutomationValue(false), "false"},
        {AutomationValue(1.5), "1.5"},
        {AutomationValue(AutomationObjectId{7}), "object:7"},
        {AutomationValue(AutomationTextArray{0, {u"a", u"b c"}}), "[a \"b c\"]"},
        {AutomationValue(AutomationEmpty{}), "(empty)"},
        {AutomationValue(AutomationNull{}), "(null)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueWord(c.value), c.word);
    }
    // get prints a text as it is; other values as their word.
    EXPECT_EQ(ValueText(text(u"two words")), "two words");
    EXPECT_EQ(ValueText(AutomationValue(std::int32_t{3})), "3");
}

TEST(HaldorctlOutputTest, EventLinesNameTheEventAndItsArguments) {
    using namespace haldor::ipc;
    EXPECT_EQ(EventLine(u"OnClose", {}), "OnClose\n");
    std::vector<AutomationValue> arguments;
    arguments.emplace_back(AutomationText(u"file.mp4"));
    arguments.emplace_back(std::int32_t{2});
    arguments.emplace_back(std::uint64_t{90});
    arguments.emplace_back(AutomationText(u"rec 1"));
    EXPECT_EQ(EventLine(u"OnNewFile", arguments), "OnNewFile file.mp4 2 90 \"rec 1\"\n");
}

TEST(HaldorctlOutputTest, MemberLinesShowAccessParametersAndReturnValue) {
    using haldor::automation::RemoteMember;
    using haldor::automation::RemoteParam;
    const struct {
        RemoteMember member;
        const char* line;
    } cases[] = {
        {{u"IHaldor",
          {},
          u"Property",
          5,
          DISPATCH_PROPERTYGET,
          {{u"prop", VT_BSTR, false}, {u"pVal", VT_BSTR, true}}},
         "IHaldor.Property get(prop: BSTR): BSTR\n"},
        {{u"IHaldor",
          {},
          u"CallFunc",
          6,
          DISPATCH_METHOD,
          {{u"func", VT_BSTR, false}, {u"args", VT_BSTR, false}}},
         "IHaldor.CallFunc method(func: BSTR, args: BSTR)\n"},
        {{u"IHaldor",
          {},
          u"HostContext",
          14,
          DISPATCH_PROPERTYPUT,
          {{u"value", VT_UNKNOWN, false}}},
         "IHaldor.HostContext put(value: IUnknown)\n"},
        {{u"IHaldor",
          {},
          u"CallScriptDll",
          13,
          DISPATCH_METHOD,
          {{u"ScriptEx", VT_BOOL, false}, {u"Params", VT_ARRAY | VT_BSTR, false}}},
         "IHaldor.CallScriptDll method(ScriptEx: BOOL, Params: BSTR[])\n"},
        {{u"_IHaldorEvents", {}, u"OnClose", 1, DISPATCH_METHOD, {}},
         "_IHaldorEvents.OnClose method()\n"},
        // Names come from the program; one with a line break still makes one line.
        {{u"I\nX", {}, u"M", 1, DISPATCH_METHOD, {}}, "\"I\\nX\".M method()\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemberLine(c.member), c.line);
    }
}

}  // namespace
}  // namespace haldorctl
