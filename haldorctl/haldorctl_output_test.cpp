#include "haldorctl/haldorctl_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/text/convert.h"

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

// A reason replaces the general hint, in one line whatever it holds; a hint given with it stays.
TEST(HaldorctlOutputTest, AReasonIsShownInsteadOfTheGeneralHint) {
    EXPECT_EQ(FailureLine("set scene", E_INVALIDARG, {}, u"there is no scene 99:\nscenes 0 to 3"),
              "haldorctl: set scene: 0x80070057 (invalid argument)\n"
              "haldorctl: why: there is no scene 99: scenes 0 to 3\n");
    EXPECT_EQ(FailureLine("get x", E_NOTIMPL, "haldorctl: hint: own\n", u"why"),
              "haldorctl: get x: 0x80004001 (not implemented)\nhaldorctl: why: why\n"
              "haldorctl: hint: own\n");
    // Without one the general hint no longer sends the user to a log that may say nothing.
    EXPECT_EQ(FailureLine("set x", E_INVALIDARG).find("log"), std::string::npos);
}

// What a set reports once it read the key back: the value kept, and a failure when the program
// kept something else than a number given (clamped) or read a text without digits as a number.
TEST(HaldorctlOutputTest, ASetSaysWhatTheProgramKept) {
    const struct {
        const char16_t* asked;
        const char16_t* kept;
        const char* out;
        const char* err;
    } cases[] = {
        {u"500", u"500", "k = 500\n", ""},
        {u"1280, 720", u"1280,720", "k = 1280,720\n", ""},
        {u"2,2,1,1", u"2.000000000e+00,2.000000000e+00,1.000000000e+00,1.000000000e+00",
         "k = 2.000000000e+00,2.000000000e+00,1.000000000e+00,1.000000000e+00\n", ""},
        {u"-5", u"-5", "k = -5\n", ""},
        {u"100000,100000", u"8192,8192", "k = 8192,8192\n",
         "haldorctl: set k: the program kept \"8192,8192\", not \"100000,100000\"\n"},
        {u"999", u"255", "k = 255\n", "haldorctl: set k: the program kept \"255\", not \"999\"\n"},
        {u"abc", u"0", "k = 0\n",
         "haldorctl: set k: \"abc\" is no number: the program read it as \"0\"\n"},
        {u"4,2", u"1,0", "k = 1,0\n", "haldorctl: set k: the program kept \"1,0\", not \"4,2\"\n"},
        // The numbers asked, shown with more of the key's own (a camera control's flags).
        {u"5", u"5,0", "k = 5,0\n", ""},
        {u"-3, 1.5", u"-3,1.5,0,2", "k = -3,1.5,0,2\n", ""},
        // Numbers of another count than the key holds: read as it could, no clamp.
        {u"4", u"1,0", "k = 1,0\nhaldorctl: note: the program took \"4\" as \"1,0\"\n", ""},
        {u"1,2", u"1", "k = 1\nhaldorctl: note: the program took \"1,2\" as \"1\"\n", ""},
        // A name the program looked up (a scene's id) is no failure: what it found is shown.
        {u"{0B8E0C6E-5E0B-4A8A-9A36-0B2C3D4E5F60}", u"2",
         "k = 2\nhaldorctl: note: the program took \"{0B8E0C6E-5E0B-4A8A-9A36-0B2C3D4E5F60}\" "
         "as \"2\"\n",
         ""},
        {u"Fade", u"fade", "k = fade\nhaldorctl: note: the program took \"Fade\" as \"fade\"\n",
         ""},
    };
    for (const auto& c : cases) {
        const SetReport report = DescribeSetValue(u"k", c.asked, c.kept);
        EXPECT_EQ(report.out, c.out);
        EXPECT_EQ(report.err, c.err);
    }
    // A kept value of many lines is still one line.
    EXPECT_EQ(DescribeSetValue(u"k", u"<a>\n</a>", u"<a>\n</a>").out, "k = <a> </a>\n");
    // An item's position that shares no area with the picture is kept, and said to show nowhere;
    // one that touches the picture is not.
    const char* const nowhere =
        "haldorctl: note: the item lies outside the picture (0,0,1,1): it shows nowhere\n";
    const struct {
        const char16_t* position;
        bool outside;
    } positions[] = {{u"2,2,1,1", true},      {u"-1,0,0,1", true},       {u"0,1,1,1.5", true},
                     {u"0.5,0.5,2,2", false}, {u"-1,-1,0.1,0.1", false}, {u"0,0,1,1", false}};
    for (const auto& p : positions) {
        const SetReport report = DescribeSetValue(u"prop:pos", p.position, p.position);
        EXPECT_EQ(report.out.find(nowhere) != std::string::npos, p.outside) << report.out;
        EXPECT_EQ(report.err, "");
    }
    // A latency asked below what the device allows is raised to its least: a note. Lowered, or
    // any other key raised, is a clamp.
    const struct {
        const char16_t* key;
        const char16_t* asked;
        const char16_t* kept;
        bool fails;
    } bounds[] = {
        {u"microphonedevcaplatency", u"50", u"100", false},
        {u"microphonedevcaplatency", u"5000", u"1000", true},
        {u"microphonevol", u"-5", u"0", true},
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(Utf16ToUtf8(b.key) + " " + Utf16ToUtf8(b.asked));
        const SetReport report = DescribeSetValue(b.key, b.asked, b.kept);
        EXPECT_EQ(report.err.empty(), !b.fails) << report.err;
        EXPECT_EQ(report.out.find("note: the program raised") != std::string::npos, !b.fails)
            << report.out;
    }
    EXPECT_EQ(DescribeSetValue(u"microphonedevcaplatency", u"50", u"100").out,
              "microphonedevcaplatency = 100\nhaldorctl: note: the program raised \"50\" to "
              "\"100\", the least the device allows\n");
    // A failure line names the command given.
    EXPECT_EQ(
        DescribeSetValue(u"prop:alpha", u"999", u"255", "item set videoitem:0:0 prop:alpha").err,
        "haldorctl: item set videoitem:0:0 prop:alpha: the program kept \"255\", not "
        "\"999\"\n");
}

// The lines of `sources`: kind and name from each list, in the order given; what does not parse
// or has no name gives nothing.
TEST(HaldorctlOutputTest, SourcesAreListedByKindAndName) {
    const std::vector<SourceList> lists = {
        {"camera", u"<list><dev disp=\"@a\" name=\"Desk &amp; Camera\"/><dev disp=\"@b\"/></list>",
         u"dev", u"name"},
        {"microphone", u"<list><dev name=\"Mic\"/>", u"dev", u"name"},
        {"screen", u"<list><screen name=\"Desktop 1\"/><window name=\"Notes\"/></list>", u"screen",
         u"name"},
        {"window", u"<list><screen name=\"Desktop 1\"/><window name=\"Notes\"/></list>", u"window",
         u"name"},
        {"game", u"<configuration><src wndname=\"Racer\nTwo\" pid=\"4\"/></configuration>", u"src",
         u"wndname"},
    };
    EXPECT_EQ(SourcesTable(lists),
              "camera      Desk & Camera\n"
              "screen      Desktop 1\n"
              "window      Notes\n"
              "game        Racer Two\n");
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
    EXPECT_EQ(
        ItemKeyListingTable(u"remove\tset\titem\tany value: takes the item out\n"
                            u"prop:pos\tget,set\titem\tLEFT,TOP,RIGHT,BOTTOM\n"
                            u"prop:OpWhenFinished\tget,set\tclip\t0 stops\n"),
        "NAME                              USE      OF             VALUES\n"
        "remove                            set      item           any value: takes the item out\n"
        "prop:pos                          get,set  item           LEFT,TOP,RIGHT,BOTTOM\n"
        "prop:OpWhenFinished               get,set  clip           0 stops\n");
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
