#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/main_dialog.h"
#include "control/properties/key_handler_test_support.h"
#include "engines/audio/audio_engine_testing.h"
#include "engines/companions/companions.h"
#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr KeyGroupHandler kAudioKeyGroup = DispatchAudioKeys;

// An object description as pages write it; the host gives it its engine id.
CString Object(const char16_t* id, const char16_t* source, const char16_t* tag = nullptr,
               const char16_t* children = u"") {
    CString text = u"<object id=\"";
    text += id;
    text += u"\" source=\"";
    text += source;
    text += u"\"";
    if (tag != nullptr) {
        text += u" tag=\"";
        text += tag;
        text += u"\"";
    }
    if (children[0] == 0) {
        return text + u"/>";
    }
    text += u">";
    text += children;
    text += u"</object>";
    return text;
}

CString Configuration(const CString& objects) {
    return u"<configuration>" + objects + u"</configuration>";
}

HWND CreateDialogWindow() {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"AudioKeysTestDialog";
        return RegisterClassW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    return CreateWindowExW(0, u"AudioKeysTestDialog", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

class AudioKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        dialog.emplace();
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicAudioEngine>(),
                                   reinterpret_cast<void**>(dialog->m_audioEngine.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(
            CoCreateInstance(CLSID_ZorvicAudioProxyChannel, nullptr, CLSCTX_ALL,
                             uuidof<IZorvicAudioProxy>(),
                             reinterpret_cast<void**>(dialog->m_audioProxyInput.GetAddressOf())),
            S_OK);
        dialog->m_hWnd = CreateDialogWindow();
        ASSERT_NE(dialog->m_hWnd, nullptr);
        hooks.emplace(*audio_engine_testing::AudioEngineHooks::Of(dialog->m_audioEngine.Get()));
    }

    void TearDown() override {
        HWND window = dialog->m_hWnd;
        hooks.reset();
        dialog.reset();
        DestroyWindow(window);
        EXPECT_EQ(audio_engine_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(audio_engine_testing::LiveObjects().Describe());
        com_testing::ResetComClassTable();
    }

    HRESULT Write(const CString& key, const CString& value, UINT level = kTrustFull) {
        return WriteKey(kAudioKeyGroup, *dialog, key, value, level);
    }
    HRESULT Read(const CString& key, CString& value, UINT level = kTrustFull) {
        return ReadKey(kAudioKeyGroup, *dialog, key, value, level);
    }
    CString ReadBack(const CString& key) { return ::ReadBack(kAudioKeyGroup, *dialog, key); }

    IZorvicAudioObject* ObjectOf(const CString& id) {
        auto found = dialog->m_audioObjects.find(id);
        return found == dialog->m_audioObjects.end() ? nullptr : found->second.Get();
    }
    std::vector<CString> Ids() {
        std::vector<CString> ids;
        for (const auto& entry : dialog->m_audioObjects) {
            ids.push_back(entry.first);
        }
        return ids;
    }

    std::optional<CHaldorDlg> dialog;
    std::optional<audio_engine_testing::AudioEngineHooks> hooks;
};

TEST_F(AudioKeysTest, TheKeysNeedFullTrustAndTheOthersAreNotHere) {
    ASSERT_EQ(Write(u"audiodev:mic", Object(u"x", u"default:1")), S_OK);
    for (const char16_t* key : {u"audiodev", u"audiodev:mic", u"audiodevprop:mic:tag",
                                u"audiovolume", u"meterswnd", u"metersmsg"}) {
        CString value;
        EXPECT_EQ(Read(key, value, kTrustFull - 1), E_ACCESSDENIED) << CStringA(key).GetString();
        EXPECT_EQ(Write(key, u"", kTrustFull - 1), E_ACCESSDENIED) << CStringA(key).GetString();
    }
    EXPECT_NE(ObjectOf(u"mic"), nullptr);

    // Other "audio..." keys.
    for (const char16_t* key : {u"audiovolume", u"audio"}) {
        CString value;
        EXPECT_EQ(Read(key, value), E_NOTIMPL) << CStringA(key).GetString();
        EXPECT_EQ(Write(key, u"1"), E_NOTIMPL) << CStringA(key).GetString();
    }
}

TEST_F(AudioKeysTest, ReadingAllListsTheObjectsByIdWithTheirMapIds) {
    ASSERT_EQ(Write(u"audiodev:mic2", Object(u"x", u"default:1", u"microphone")), S_OK);
    ASSERT_EQ(Write(u"audiodev:app1", Object(u"y", u"pid:12")), S_OK);
    // The engine knows them by "source_" and the map id.
    EXPECT_TRUE(hooks->Description(u"source_mic2").has_value());
    EXPECT_TRUE(hooks->Description(u"source_app1").has_value());

    EXPECT_EQ(CStringA(ReadBack(u"audiodev")),
              CStringA(Configuration(Object(u"app1", u"pid:12") +
                                     Object(u"mic2", u"default:1", u"microphone"))));

    CString value;
    EXPECT_EQ(Read(u"audiodev:app1", value), S_OK);
    EXPECT_EQ(CStringA(value), CStringA(Object(u"source_app1", u"pid:12")));
}

TEST_F(AudioKeysTest, WritingAllCarriesOverObjectsOfEqualIdsAndReleasesTheRest) {
    ASSERT_EQ(Write(u"audiodev:keep", Object(u"x", u"default:1")), S_OK);
    ASSERT_EQ(Write(u"audiodev:drop", Object(u"x", u"default")), S_OK);
    IZorvicAudioObject* kept = ObjectOf(u"keep");

    EXPECT_EQ(Write(u"audiodev",
                    Configuration(Object(u"keep", u"pid:7") + Object(u"new", u"default:1", u"t"))),
              S_OK);
    EXPECT_EQ(Ids(), (std::vector<CString>{u"keep", u"new"}));
    EXPECT_EQ(ObjectOf(u"keep"), kept);
    EXPECT_EQ(hooks->Value(u"source_keep", u"source"), std::u16string(u"pid:7"));
    EXPECT_EQ(hooks->Value(u"source_new", u"tag"), std::u16string(u"t"));
    // The two objects and the final mix, which takes them both.
    EXPECT_EQ(hooks->ObjectCount(), 3u);
    EXPECT_EQ(hooks->Description(u"finalmix"),
              std::u16string(u"<object id=\"finalmix\" source=\"mix\">"
                             u"<object id=\"source_keep\" level=\"1\" enable=\"1\"/>"
                             u"<object id=\"source_new\" level=\"1\" enable=\"1\"/></object>"));

    // A configuration without objects removes them all; the final mix stays, empty.
    EXPECT_EQ(Write(u"audiodev", u"<configuration><other/></configuration>"), S_OK);
    EXPECT_TRUE(dialog->m_audioObjects.empty());
    EXPECT_EQ(hooks->ObjectCount(), 1u);
    EXPECT_EQ(hooks->Description(u"finalmix"),
              std::u16string(u"<object id=\"finalmix\" source=\"mix\"/>"));
}

TEST_F(AudioKeysTest, AFailurePartWayThroughWritingAllKeepsTheOldObjects) {
    struct Case {
        const char* name;
        std::function<void(ScriptedFailures&)> script;
        HRESULT result;
    };
    const Case cases[] = {
        {"a new object cannot be made",
         [](ScriptedFailures& failures) { failures.Add("CreateObject", E_OUTOFMEMORY); },
         E_OUTOFMEMORY},
        {"a carried-over object refuses its description",
         [](ScriptedFailures& failures) { failures.Add("Update", E_FAIL, 1, "source_a"); }, E_FAIL},
    };
    for (const Case& c : cases) {
        dialog->m_audioObjects.clear();
        ASSERT_EQ(Write(u"audiodev:a", Object(u"x", u"default:1")), S_OK);
        ASSERT_EQ(Write(u"audiodev:b", Object(u"x", u"default")), S_OK);
        IZorvicAudioObject* a = ObjectOf(u"a");
        IZorvicAudioObject* b = ObjectOf(u"b");
        c.script(hooks->Failures());

        // "b" is reconfigured and "c" made before the failure.
        EXPECT_EQ(Write(u"audiodev", Configuration(Object(u"b", u"pid:4") + Object(u"c", u"pid:3") +
                                                   Object(u"a", u"pid:5"))),
                  c.result)
            << c.name;
        EXPECT_EQ(Ids(), (std::vector<CString>{u"a", u"b"})) << c.name;
        EXPECT_EQ(ObjectOf(u"a"), a) << c.name;
        EXPECT_EQ(ObjectOf(u"b"), b) << c.name;
        // What was made for the new set went with it; the final mix stays.
        EXPECT_EQ(hooks->ObjectCount(), 3u) << c.name;
        hooks->Failures().Clear();
    }
    // The refused description left that object as it was.
    EXPECT_EQ(hooks->Value(u"source_a", u"source"), std::u16string(u"default:1"));
}

TEST_F(AudioKeysTest, WritingAllNeedsTheWindowAndTheEngine) {
    const CString all = Configuration(Object(u"a", u"default:1"));
    HWND window = dialog->m_hWnd;
    dialog->m_hWnd = nullptr;
    EXPECT_EQ(Write(u"audiodev", all), E_UNEXPECTED);
    dialog->m_hWnd = window;
    ComPtr<IZorvicAudioEngine> engine = std::move(dialog->m_audioEngine);
    EXPECT_EQ(Write(u"audiodev", all), E_UNEXPECTED);
    dialog->m_audioEngine = engine;
    EXPECT_EQ(Write(u"audiodev", u"<configuration>"), E_INVALIDARG);
    EXPECT_TRUE(dialog->m_audioObjects.empty());
    EXPECT_EQ(Write(u"audiodev", all), S_OK);
    EXPECT_EQ(Ids(), (std::vector<CString>{u"a"}));
}

TEST_F(AudioKeysTest, OneObjectIsMadeReconfiguredAndRemovedByItsId) {
    CString value = u"left over";
    EXPECT_EQ(Read(u"audiodev:none", value), S_OK);
    EXPECT_EQ(value, CString());
    EXPECT_EQ(Write(u"audiodev:none", u""), S_OK);

    ASSERT_EQ(Write(u"AudioDev:Mic", Object(u"x", u"default:1")), S_OK);
    IZorvicAudioObject* made = ObjectOf(u"mic");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Write(u"audiodev:mic", Object(u"x", u"default:1", u"microphone")), S_OK);
    EXPECT_EQ(ObjectOf(u"mic"), made);
    EXPECT_EQ(hooks->Value(u"source_mic", u"tag"), std::u16string(u"microphone"));

    EXPECT_EQ(Write(u"audiodev:mic", u""), S_OK);
    EXPECT_EQ(ObjectOf(u"mic"), nullptr);
    EXPECT_EQ(hooks->ObjectCount(), 1u);  // the final mix

    // A refused description removes the id.
    ASSERT_EQ(Write(u"audiodev:mic", Object(u"x", u"default:1")), S_OK);
    EXPECT_EQ(Write(u"audiodev:mic", u"<object"), E_INVALIDARG);
    EXPECT_EQ(ObjectOf(u"mic"), nullptr);
    EXPECT_EQ(Write(u"audiodev:mic", u"<object/>"), E_INVALIDARG);
    EXPECT_EQ(hooks->ObjectCount(), 1u);
}

TEST_F(AudioKeysTest, OnlyCustomObjectsTakeTheProxysPushSource) {
    ASSERT_EQ(Write(u"audiodev:pushed", Object(u"x", u"custom")), S_OK);
    ASSERT_EQ(Write(u"audiodev:captured", Object(u"x", u"default:1")), S_OK);
    std::vector<JournalEntry> creations;
    for (const JournalEntry& entry : hooks->Journal().EntriesOf("CreateObject")) {
        if (entry.arguments.find("finalmix") == std::string::npos) {
            creations.push_back(entry);
        }
    }
    ASSERT_EQ(creations.size(), 2u);
    EXPECT_TRUE(creations[0].arguments.ends_with(" +custom"));
    EXPECT_FALSE(creations[1].arguments.ends_with(" +custom"));

    dialog->m_audioProxyInput.Reset();
    EXPECT_EQ(Write(u"audiodev:pushed", Object(u"x", u"custom")), E_UNEXPECTED);
    EXPECT_EQ(ObjectOf(u"pushed"), nullptr);
    EXPECT_EQ(Write(u"audiodev:captured", Object(u"x", u"default")), S_OK);
}

TEST_F(AudioKeysTest, PropertiesOfOneObject) {
    ASSERT_EQ(Write(u"audiodev:mic", Object(u"x", u"default:1", u"microphone",
                                            u"<effect id=\"volume\" name=\"volume\" "
                                            u"config=\"volume:1&amp;enable:1\"/>")),
              S_OK);
    CString value;
    EXPECT_EQ(Read(u"audiodevprop:mic:tag", value), S_OK);
    EXPECT_EQ(value, CString(u"microphone"));
    // The name keeps the colons after the id's.
    EXPECT_EQ(Read(u"audiodevprop:mic:effect:volume\\config", value), S_OK);
    EXPECT_EQ(value, CString(u"volume:1&enable:1"));
    EXPECT_EQ(Read(u"audiodevprop:mic:custom\\name", value), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(Read(u"audiodevprop:mic:custom\\mixtrack", value),
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));

    EXPECT_EQ(Write(u"audiodevprop:mic:custom\\name", u"Desk microphone"), S_OK);
    EXPECT_EQ(Read(u"audiodevprop:mic:custom\\name", value), S_OK);
    EXPECT_EQ(value, CString(u"Desk microphone"));

    for (const char16_t* key : {u"audiodevprop:other:tag", u"audiodevprop:", u"audiodevprop:mic"}) {
        EXPECT_EQ(Read(key, value), CString(key) == u"audiodevprop:mic"
                                        ? HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
                                        : E_INVALIDARG)
            << CStringA(key).GetString();
    }
    EXPECT_EQ(Write(u"audiodevprop:other:tag", u"x"), E_INVALIDARG);
    EXPECT_EQ(hooks->ObjectCount(), 2u);  // and the final mix
}

TEST_F(AudioKeysTest, MicrophoneAndSpeakersVolumesAreMirroredIntoTheSettings) {
    const CString microphone = Object(u"x", u"default:1", u"microphone",
                                      u"<effect id=\"volume\" name=\"volume\" "
                                      u"config=\"volume:0.35&amp;enable:0\"/>");
    // Outside the audio engine mode the input mix graph carries the microphone's volume.
    dialog->m_settings.m_experimental.audioengine = 0;
    ASSERT_EQ(Write(u"audiodev:0", microphone), S_OK);
    EXPECT_EQ(dialog->m_settings.m_microphoneVolume, 100u);
    EXPECT_EQ(dialog->m_settings.m_captureMicrophone, 1);

    dialog->m_settings.m_experimental.audioengine = 1;
    ASSERT_EQ(Write(u"audiodev:0", microphone), S_OK);
    EXPECT_EQ(dialog->m_settings.m_microphoneVolume, 35u);
    EXPECT_EQ(dialog->m_settings.m_captureMicrophone, 0);
    // The controls write the mirrored values back to the object, in their own form.
    CString value;
    ASSERT_EQ(Read(u"audiodevprop:0:effect:volume\\config", value), S_OK);
    EXPECT_EQ(value, CString(u"volume:0.350000&enable:0"));

    ASSERT_EQ(Write(u"audiodev", Configuration(Object(u"1", u"default", u"speakers",
                                                      u"<effect id=\"volume\" name=\"volume\" "
                                                      u"config=\"volume:1.5\"/>"))),
              S_OK);
    EXPECT_EQ(dialog->m_settings.m_speakersVolume, 150u);
    EXPECT_EQ(dialog->m_settings.m_captureSpeakers, 1);

    EXPECT_EQ(Write(u"audiodevprop:1:effect:volume\\config", u"volume:0.25&enable:0"), S_OK);
    EXPECT_EQ(dialog->m_settings.m_speakersVolume, 25u);
    EXPECT_EQ(dialog->m_settings.m_captureSpeakers, 0);
    // Other tags leave the settings alone.
    EXPECT_EQ(Write(u"audiodev:2", Object(u"x", u"pid:9", u"game",
                                          u"<effect id=\"volume\" name=\"volume\" "
                                          u"config=\"volume:0.5\"/>")),
              S_OK);
    EXPECT_EQ(dialog->m_settings.m_speakersVolume, 25u);
    EXPECT_EQ(dialog->m_settings.m_microphoneVolume, 35u);
}

TEST_F(AudioKeysTest, MetersWindowAndMessageAreStoredAsNumbers) {
    struct Case {
        const char16_t* key;
        const char16_t* value;
        const char16_t* readBack;
    };
    const Case cases[] = {
        {u"meterswnd", u"-5", u"-5"},
        {u"meterswnd", u"9223372036854775807", u"9223372036854775807"},
        {u"meterswnd", u"abc", u"0"},
        {u"metersmsg", u"1045", u"1045"},
        {u"metersmsg", u" 12x", u"12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(c.key, c.value), S_OK);
        EXPECT_EQ(ReadBack(c.key), CString(c.readBack)) << CStringA(c.value).GetString();
    }
    EXPECT_EQ(dialog->m_metersMessage, 12);
}

TEST_F(AudioKeysTest, LargeConfigurationsAreHandledInOnePass) {
    // Twenty thousand objects: each element is reached from the one before, not by index.
    constexpr int kObjects = 20000;
    std::u16string all = u"<configuration>";
    for (int i = 0; i < kObjects; ++i) {
        all += u"<object id=\"o" + std::u16string(CString(std::to_string(i).c_str()).str()) +
               u"\" source=\"pid:" + std::u16string(CString(std::to_string(i).c_str()).str()) +
               u"\"/>";
    }
    all += u"</configuration>";
    EXPECT_EQ(Write(u"audiodev", CString(all)), S_OK);
    EXPECT_EQ(dialog->m_audioObjects.size(), static_cast<std::size_t>(kObjects));
    CString read;
    EXPECT_EQ(Read(u"audiodev", read), S_OK);
    EXPECT_EQ(read.GetLength(), static_cast<int>(all.size()));

    // One object of several megabytes: parsed once, refused by the engine, and the objects
    // the dialog had stay.
    std::u16string huge = u"<configuration><object id=\"big\" source=\"pid:1\" tag=\"";
    huge.append(std::size_t{4} << 20, u'x');
    huge += u"\"/></configuration>";
    EXPECT_EQ(Write(u"audiodev", CString(huge)), E_INVALIDARG);
    EXPECT_EQ(dialog->m_audioObjects.size(), static_cast<std::size_t>(kObjects));
    EXPECT_EQ(Write(u"audiodev", u"<configuration/>"), S_OK);
    EXPECT_EQ(hooks->ObjectCount(), 1u);  // the final mix
}

}  // namespace
