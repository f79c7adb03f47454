#include "control/properties/property_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "control/properties/key_groups.h"
#include "control/properties/property_test_support.h"

namespace {

using Key = std::u16string_view;

// What the last handler of the test chain saw.
struct SeenCall {
    std::u16string key;
    std::u16string transition;
    INT sceneChange = 0;
    bool read = false;
    UINT level = 0;
};
SeenCall g_seen;

HRESULT RecordCall(CHaldorDlg&, PropertyCall& call) {
    g_seen = {call.key.str(), call.transition.str(), call.sceneChange, call.read, call.level};
    if (call.read) {
        call.value = u"seen";
    }
    return S_OK;
}
HRESULT AnswerFalse(CHaldorDlg&, PropertyCall& call) {
    call.value = u"partly";
    return S_FALSE;
}
HRESULT WriteOnly(CHaldorDlg&, PropertyCall& call) {
    return call.read ? E_NOTIMPL : S_OK;
}
HRESULT SecretWriteOnly(CHaldorDlg&, PropertyCall& call) {
    call.secret = true;
    return call.read ? E_NOTIMPL : S_OK;
}
// Readable at full trust only, writable at any level.
HRESULT ReadAtFullTrust(CHaldorDlg&, PropertyCall& call) {
    if (!call.read) {
        return S_OK;
    }
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    call.value = u"stored";
    return S_OK;
}
HRESULT ReadWithNul(CHaldorDlg&, PropertyCall& call) {
    call.value = CString(u"a\0b", 3);
    return S_OK;
}

constexpr KeyGroup kTestChain[] = {
    {[](Key key) { return key.starts_with(u"html:"); }, WriteOnly},
    {[](Key key) { return key == u"partial"; }, AnswerFalse},
    {[](Key key) { return key == u"writeonly"; }, WriteOnly},
    {[](Key key) { return key == u"password"; }, SecretWriteOnly},
    {[](Key key) { return key == u"guarded"; }, ReadAtFullTrust},
    {[](Key key) { return key == u"nul"; }, ReadWithNul},
    {.takes = [](Key) { return true; }, .handle = RecordCall, .presetIsScene = true},
};
const KeyGroupIndex kTestIndex(kTestChain);

class PropertyDispatcherTest : public PropertyTest {
protected:
    PropertyRead ReadThroughTestChain(const WCHAR* key, UINT level = kTrustFull) {
        BSTR value = nullptr;
        const HRESULT hr = GetPropertyThrough(dialog, kTestIndex, key, &value, level);
        PropertyRead read{hr, value != nullptr ? std::u16string(value, SysStringLen(value)) : u""};
        SysFreeString(value);
        return read;
    }
    HRESULT WriteThroughTestChain(const WCHAR* key, const WCHAR* value, UINT level = kTrustFull) {
        return SetPropertyThrough(dialog, kTestIndex, key, value, level);
    }
    static std::u16string ChangeEvent(std::u16string_view key, std::u16string_view value) {
        return u"AppOnEvent('OnPropertyChange', '" + std::u16string(key) + u"', '" +
               std::u16string(value) + u"');";
    }
};

TEST_F(PropertyDispatcherTest, NullPointersAreRefused) {
    BSTR value = nullptr;
    EXPECT_EQ(dialog.GetProperty(nullptr, &value, kTrustFull), E_POINTER);
    EXPECT_EQ(dialog.GetProperty(u"frametime", nullptr, kTrustFull), E_POINTER);
    EXPECT_EQ(dialog.SetProperty(nullptr, u"1", kTrustFull), E_POINTER);
    EXPECT_EQ(dialog.SetProperty(u"enablegs", nullptr, kTrustFull), E_POINTER);
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(PropertyDispatcherTest, KeysAreLowerCasedInAsciiOnly) {
    EXPECT_EQ(Read(u"FRAMETIME").value, Read(u"frametime").value);
    ASSERT_EQ(Write(u"EnableGS", u"0"), S_OK);
    EXPECT_EQ(Read(u"enablegs").value, u"0");
    // Letters beyond ASCII keep their case, whatever the locale would do.
    ASSERT_EQ(ReadThroughTestChain(u"\u00C9CRAN:\u0130").result, S_OK);
    EXPECT_EQ(g_seen.key, u"\u00C9cran:\u0130");
}

TEST_F(PropertyDispatcherTest, LeadingModifiersGoIntoTheCall) {
    const struct {
        const char16_t* key;
        const char16_t* seenKey;
        const char16_t* transition;
        INT sceneChange;
    } cases[] = {
        {u"scene:2", u"scene:2", u"", -1},
        {u"tr:Fade|scene:2", u"scene:2", u"fade", -1},
        {u"scenechange:abc|scene:1", u"scene:1", u"", 0},
        {u"scenechange: -7x|tr:a|TR:B|x", u"x", u"b", -7},
        {u"tr:a|scenechange:3|scenechange:4|k", u"k", u"a", 4},
        {u"tr:x", u"", u"x", -1},
        {u"tr:|scene", u"scene", u"", -1},
        {u"tr:a:b|k", u"k", u"a:b", -1},
        {u"scene|tr:x", u"scene|tr:x", u"", -1},
        {u"presetname:2", u"scenename:2", u"", -1},
        {u"tr:x|PRESET", u"scene", u"x", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Key(c.key).begin(), Key(c.key).end()));
        g_seen = {};
        CString value = u"v";
        ASSERT_EQ(DispatchPropertyThrough(dialog, kTestIndex, c.key, value, false, 17), S_OK);
        EXPECT_EQ(g_seen.key, c.seenKey);
        EXPECT_EQ(g_seen.transition, c.transition);
        EXPECT_EQ(g_seen.sceneChange, c.sceneChange);
        EXPECT_FALSE(g_seen.read);
        EXPECT_EQ(g_seen.level, 17u);
    }
}

TEST_F(PropertyDispatcherTest, AKeyNoGroupHasIsNotImplemented) {
    // "tr:x" leaves an empty key.
    EXPECT_EQ(Read(u"tr:x").result, E_NOTIMPL);
    EXPECT_EQ(Write(u"tr:x", u"1"), E_NOTIMPL);
    EXPECT_EQ(Read(u"frametimex").result, E_NOTIMPL);
    // A modifier in front of a known key reaches it.
    EXPECT_EQ(Read(u"tr:Fade|scenechange:1|FrameTime").value, u"400000");
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(PropertyDispatcherTest, EachKeyGoesToTheFirstGroupThatTakesIt) {
    // Group numbers count from 1 in chain order.
    const struct {
        const char16_t* key;
        std::size_t group;
    } cases[] = {
        {u"game:connect", 1},    {u"tovrel:id", 2},        {u"resolution", 3},
        {u"resolution:1", 14},   {u"viewport", 4},         {u"viewport:2", 4},
        {u"enableview:1", 4},    {u"previewconfig", 4},    {u"preview:1", 4},
        {u"viewportx", 5},       {u"viewscount", 5},       {u"showbottompanel:1", 6},
        {u"frametime", 7},       {u"framepre_post", 7},    {u"frametime:1", 14},
        {u"transitionx", 8},     {u"edgeeffect", 8},       {u"effects", 8},
        {u"highlight", 8},       {u"edgeeffects", 14},     {u"enablecopyf", 9},
        {u"enablefoo", 9},       {u"watermarkparams", 10}, {u"interactskype", 11},
        {u"microphonedev2", 12}, {u"sound_ns", 12},        {u"sounddev", 12},
        {u"sounddev:3", 12},     {u"sounddevx", 14},       {u"audiodevprop:a:b", 12},
        {u"metersmsg", 12},      {u"audbtnspkdup", 12},    {u"version", 13},
        {u"presetname:2", 14},   {u"scenecount", 14},      {u"", 14},
    };
    const auto chain = DialogPropertyChain();
    ASSERT_EQ(chain.size(), 14u);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Key(c.key).begin(), Key(c.key).end()));
        std::size_t group = 0;
        while (group < chain.size() && !GroupTakesKey(chain[group], c.key)) {
            ++group;
        }
        EXPECT_EQ(group + 1, c.group);
        EXPECT_EQ(DialogPropertyIndex().FirstTaking(c.key), &chain[group]);
    }
    EXPECT_TRUE(chain.back().presetIsScene);
}

// The first group a key reaches through an index is the first one of the list that takes it:
// keys beginning as the rows' texts, after them, before them, empty, and with first units that
// share a bit of the index.
TEST(KeyGroupIndexTest, FindsTheFirstGroupThatTakesTheKey) {
    static constexpr KeyRow kDigits[] = {{u"7up", KeyMatch::kWhole, 0, 0, nullptr, u""}};
    static constexpr KeyRow kLetters[] = {
        {u"alpha", KeyMatch::kWholeOrArgument, 0, 0, nullptr, u""},
        {u"b", KeyMatch::kPrefix, 0, 0, nullptr, u""},
    };
    static constexpr KeyRow kAnyKey[] = {{u"", KeyMatch::kPrefix, 0, 0, nullptr, u""}};
    static constexpr KeyRow kEmptyKey[] = {{u"", KeyMatch::kWhole, 0, 0, nullptr, u""}};
    static constexpr KeyGroup kGroups[] = {
        {},  // no rows: takes nothing
        {.rows = [] { return std::span<const KeyRow>(kDigits); }},
        {.takes = [](Key key) { return key.starts_with(u"bz"); }},
        {.rows = [] { return std::span<const KeyRow>(kLetters); }},
        {.rows = [] { return std::span<const KeyRow>(kEmptyKey); }},
        {.rows = [] { return std::span<const KeyRow>(kAnyKey); }},
    };
    const KeyGroupIndex index(kGroups);
    const struct {
        Key key;
        int group;  // -1: none
    } cases[] = {
        {u"7up", 1}, {u"7u", 5},     {u"bz", 2},      {u"bzz", 2},    {u"b", 3},
        {u"bee", 3}, {u"alpha", 3},  {u"alpha:1", 3}, {u"alphas", 5}, {u"", 4},
        {u"a", 5},   {u"\u00e9", 5}, {u"\"", 5},      {u"\x187", 5},  {u"z", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
        const KeyGroup* expected = c.group < 0 ? nullptr : &kGroups[c.group];
        EXPECT_EQ(index.FirstTaking(c.key), expected);
    }
    // Without a group for any key, a key no row begins is taken by none.
    const KeyGroupIndex narrow(std::span<const KeyGroup>(kGroups).first(4));
    EXPECT_EQ(narrow.FirstTaking(u"z"), nullptr);
    EXPECT_EQ(narrow.FirstTaking(u""), nullptr);
    EXPECT_EQ(narrow.FirstTaking(u"\"up"), nullptr);  // '"' shares the bit of 'a'
}

// Over the dialog's whole chain, every key its rows name (and keys beside them) reaches the group
// the chain's order gives it.
TEST(KeyGroupIndexTest, TheDialogsIndexAgreesWithItsChainForEveryRowKey) {
    const auto chain = DialogPropertyChain();
    std::vector<std::u16string> keys = {u"", u"x", u"zzz", u"\u00e9"};
    auto collect = [&keys](auto& self, std::span<const KeyGroup> groups) -> void {
        for (const KeyGroup& group : groups) {
            if (group.rows != nullptr) {
                for (const KeyRow& row : group.rows()) {
                    const std::u16string text(row.text);
                    keys.insert(keys.end(), {text, text + u":1", text + u"x"});
                    if (!text.empty()) {
                        keys.push_back(text.substr(0, text.size() - 1));
                    }
                }
            }
            if (group.subgroups != nullptr) {
                self(self, group.subgroups());
            }
        }
    };
    collect(collect, chain);
    ASSERT_GT(keys.size(), 200u);
    for (const std::u16string& key : keys) {
        std::size_t group = 0;
        while (group < chain.size() && !GroupTakesKey(chain[group], key)) {
            ++group;
        }
        const KeyGroup* expected = group < chain.size() ? &chain[group] : nullptr;
        EXPECT_EQ(DialogPropertyIndex().FirstTaking(key), expected)
            << std::string(key.begin(), key.end());
        bool audio = false;
        for (const KeyGroup& audioGroup : AudioKeyGroups()) {
            audio = audio || GroupTakesKey(audioGroup, key);
        }
        EXPECT_EQ(IsAudioKey(key), audio) << std::string(key.begin(), key.end());
    }
}

TEST_F(PropertyDispatcherTest, SuccessCodesBecomeSOkAtTheEntryPoints) {
    CString value;
    EXPECT_EQ(DispatchPropertyThrough(dialog, kTestIndex, u"partial", value, true, kTrustFull),
              S_FALSE);
    const PropertyRead read = ReadThroughTestChain(u"partial");
    EXPECT_EQ(read.result, S_OK);
    EXPECT_EQ(read.value, u"partly");
    EXPECT_EQ(WriteThroughTestChain(u"partial", u"x"), S_OK);
    EXPECT_EQ(page.scripts, std::vector<std::u16string>{ChangeEvent(u"partial", u"partly")});
}

TEST_F(PropertyDispatcherTest, AReadKeepsEmbeddedNuls) {
    const PropertyRead read = ReadThroughTestChain(u"nul");
    ASSERT_EQ(read.result, S_OK);
    EXPECT_EQ(read.value, std::u16string(u"a\0b", 3));
}

TEST_F(PropertyDispatcherTest, AWriteAnnouncesWhatTheWriterCanRead) {
    // The value read back, with the key as the caller wrote it.
    ASSERT_EQ(Write(u"FramePre_Post", u"150"), S_OK);
    // Read back at the writer's level: a writer who may not read the key announces its own
    // value, never the stored one.
    ASSERT_EQ(WriteThroughTestChain(u"guarded", u"mine", kTrustBrowser), S_OK);
    ASSERT_EQ(WriteThroughTestChain(u"guarded", u"mine", kTrustFull), S_OK);
    // A key that cannot be read back announces the written value, a secret nothing.
    ASSERT_EQ(WriteThroughTestChain(u"writeonly", u"it's"), S_OK);
    ASSERT_EQ(WriteThroughTestChain(u"password", u"hunter2"), S_OK);
    EXPECT_EQ(page.scripts, (std::vector<std::u16string>{
                                ChangeEvent(u"FramePre_Post", u"100"),
                                ChangeEvent(u"guarded", u"mine"),
                                ChangeEvent(u"guarded", u"stored"),
                                ChangeEvent(u"writeonly", u"it\\'s"),
                                ChangeEvent(u"password", u""),
                            }));
}

TEST_F(PropertyDispatcherTest, HtmlKeysAndFailedWritesAnnounceNothing) {
    EXPECT_EQ(WriteThroughTestChain(u"html:title", u"x"), S_OK);
    EXPECT_EQ(WriteThroughTestChain(u"HTML:Title", u"x"), S_OK);
    EXPECT_EQ(Write(u"enablegs", u"0", kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(Write(u"nosuchkey", u"0"), E_NOTIMPL);
    EXPECT_TRUE(page.scripts.empty());
    EXPECT_EQ(Read(u"enablegs").value, u"1");
}

TEST_F(PropertyDispatcherTest, HugeKeysAndLongModifierChainsTakeLinearTime) {
    // A key of a million characters, and one of 100,000 modifiers in front of a real key.
    const std::u16string huge(1 << 20, u'K');
    EXPECT_EQ(Read(huge.c_str()).result, E_NOTIMPL);
    std::u16string chained;
    for (int i = 0; i < 50000; ++i) {
        chained += u"tr:Wipe|scenechange:";
        chained += std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        chained += u'|';
    }
    chained += u"frametime";
    EXPECT_EQ(Read(chained.c_str()).value, u"400000");
    g_seen = {};
    ASSERT_EQ(ReadThroughTestChain(chained.substr(0, chained.size() - 9).c_str()).result, S_OK);
    EXPECT_EQ(g_seen.key, u"");
    EXPECT_EQ(g_seen.transition, u"wipe");
    EXPECT_EQ(g_seen.sceneChange, 9);
}

}  // namespace
