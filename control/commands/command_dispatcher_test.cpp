#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/commands/command_call.h"
#include "control/commands/command_table.h"
#include "control/properties/property_call.h"
#include "platform/base/guid_text.h"
#include "scenes/video_dlg.h"

namespace command_dispatcher_test {

constexpr const WCHAR* kGuid1 = u"{8D3E2A10-5B4C-4F21-9A7E-0C1D2E3F4A5B}";
constexpr const WCHAR* kGuid2 = u"{11111111-2222-3333-4444-555555555555}";

GUID ParsedGuid(const WCHAR* text) {
    GUID guid;
    EXPECT_EQ(IIDFromString(text, &guid), S_OK);
    return guid;
}

std::string DispatcherText(const CString& text) {
    return std::string(text.str().begin(), text.str().end());
}

// The shell page, as far as the notifications reach it.
class FakeShellPage : public ShellPageHost {
public:
    bool IsPageReady(const CString&) override { return true; }
    HRESULT RunScript(const CString&, const CString& script) override {
        scripts.push_back(script);
        return S_OK;
    }

    std::vector<CString> scripts;
};

// A dialog whose command bodies are replaced by a recorder: it keeps what the dispatcher hands
// on and answers `answer`.
class RecordingDialog : public CHaldorDlg {
public:
    HRESULT RunCommandFamily(CommandFamily family, CommandCall& call) override {
        ++runs;
        lastFamily = family;
        lastName = CString(call.name);
        last.emplace(call);
        return answer;
    }

    HRESULT answer = S_FALSE;
    int runs = 0;
    CommandFamily lastFamily = CommandFamily::kPanel;
    CString lastName;
    std::optional<CommandCall> last;
};

// Two views on listed scenes 1 and 0 of three, a 1920 x 1080 output, and the shell page.
class CommandDispatcherTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            dialog.presentation.placements.push_back(scene);
            scenes.push_back(scene.Get());
        }
        AddView(1);
        AddView(0);
        dialog.m_settings.m_outputWidth = 1920;
        dialog.m_settings.m_outputHeight = 1080;
        dialog.m_appEventQueue.SetPageHost(&page);
    }

    void AddView(INT sceneNumber) {
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
        view->m_currentSceneRef.number = sceneNumber;
        view->m_videoDlg->SetScene(scenes[sceneNumber]);
        dialog.m_views.push_back(std::move(view));
    }

    // The call the body got; fails the test when no body ran.
    const CommandCall& Ran(const WCHAR* name, const WCHAR* argument = nullptr) {
        const int before = dialog.runs;
        EXPECT_EQ(dialog.CallFunction(name, argument, kTrustFull), S_FALSE) << DispatcherText(name);
        EXPECT_EQ(dialog.runs, before + 1) << DispatcherText(name);
        return *dialog.last;
    }

    // The page outlives the dialog, whose teardown still announces property changes.
    FakeShellPage page;
    RecordingDialog dialog;
    std::vector<CVideoPlaceConfig*> scenes;
};

TEST_F(CommandDispatcherTest, AnswersAndEventsOfTheCallPath) {
    struct Case {
        const WCHAR* name;
        const WCHAR* argument;
        UINT level;
        HRESULT result;
        bool event;
    };
    const Case cases[] = {
        {nullptr, u"x", kTrustFull, E_POINTER, false},
        {u"", nullptr, kTrustFull, E_NOTIMPL, false},
        {u"nosuchcommand", nullptr, kTrustFull, E_NOTIMPL, false},
        // Modifiers are matched in the caller's case: this is a command nobody knows.
        {u"V:1|addfile", nullptr, kTrustFull, E_NOTIMPL, false},
        // Commands are matched after lower-casing.
        {u"ADDFILE", u"a.mp4", kTrustFull, S_FALSE, true},
        // Only modifiers: nothing left to run.
        {u"v:1|", nullptr, kTrustFull, E_NOTIMPL, false},
        {u"v:1", nullptr, kTrustFull, E_NOTIMPL, false},
        // A refused modifier fails whatever the level.
        {u"v:5|addfile", nullptr, kTrustFull, E_INVALIDARG, false},
        {u"v:5|addfile", nullptr, 0, E_INVALIDARG, false},
        {u"p:0,0,1|addfile", nullptr, kTrustFull, E_INVALIDARG, false},
        // Every command needs some level: a collection adds items, and the sound monitor's
        // dialogs belong to the audio machinery.
        {u"addcollection", nullptr, 9, E_ACCESSDENIED, false},
        {u"addcollection", nullptr, 10, S_FALSE, true},
        {u"soundmoncheckdlg", u"text", 0, E_ACCESSDENIED, false},
        {u"soundmoncheckdlg", u"text", 254, E_ACCESSDENIED, false},
        {u"soundmoncheckdlg", u"text", kTrustFull, S_FALSE, true},
        {u"loadpresets", u"a.xml", 19, E_ACCESSDENIED, false},
        {u"loadpresets", nullptr, 19, E_ACCESSDENIED, false},
        {u"loadpresets", nullptr, 20, E_POINTER, false},
        {u"loadpresets", u"", 20, S_FALSE, true},
        {u"addfile", nullptr, 9, E_ACCESSDENIED, false},
        {u"flushcapture", nullptr, 254, E_ACCESSDENIED, false},
        {u"flushcapture", nullptr, kTrustFull, S_FALSE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? DispatcherText(c.name) : "(null)");
        page.scripts.clear();
        EXPECT_EQ(dialog.CallFunction(c.name, c.argument, c.level), c.result);
        EXPECT_EQ(page.scripts.size(), c.event ? 1u : 0u);
    }
}

TEST_F(CommandDispatcherTest, TheEventCarriesNameAndArgumentAsReceived) {
    EXPECT_EQ(dialog.CallFunction(u"v:0|AddFile", u"C:\\Media\\It's.MP4", kTrustFull), S_FALSE);
    ASSERT_EQ(page.scripts.size(), 1u);
    EXPECT_EQ(page.scripts[0],
              u"AppOnEvent('OnCallFunction', 'v:0|AddFile', 'C:\\\\Media\\\\It\\'s.MP4');");

    // A body's failure is the call's answer, and no event follows it.
    dialog.answer = E_FAIL;
    EXPECT_EQ(dialog.CallFunction(u"addfile", u"x", kTrustFull), E_FAIL);
    EXPECT_EQ(page.scripts.size(), 1u);
}

TEST_F(CommandDispatcherTest, BodiesNotBuiltYetAnswerNotImplemented) {
    FakeShellPage plainPage;
    CHaldorDlg plain;
    plain.m_appEventQueue.SetPageHost(&plainPage);
    for (const WCHAR* name : {u"newpresets"}) {
        EXPECT_EQ(plain.CallFunction(name, u"", kTrustFull), E_NOTIMPL) << DispatcherText(name);
    }
    EXPECT_TRUE(plainPage.scripts.empty());
}

// The output commands answer what the output manager made of their documents, so a script
// learns of a document that changed nothing.
TEST_F(CommandDispatcherTest, OutputCommandsAnswerTheirDocumentsResult) {
    CHaldorDlg plain;
    struct Case {
        const WCHAR* name;
        const WCHAR* argument;
        HRESULT result;
    };
    const Case cases[] = {
        {u"changestream", u"<configuration name=\"none\" />", E_INVALIDARG},
        {u"changestream", u"<configuration />", E_INVALIDARG},
        {u"changestreamvcam", u"<configuration name=\"none\" />", E_INVALIDARG},
        {u"startstreamvcam", u"<channel name=\"cam\" />", E_INVALIDARG},
        {u"startstreamvcam", u"<channel name=\"cam\" vcam=\"t\" view=\"-2\" />", E_INVALIDARG},
        {u"stopstreamvcam", u"none", S_OK},
        {u"stopstreamvcam", nullptr, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DispatcherText(c.name));
        EXPECT_EQ(plain.CallFunction(c.name, c.argument, kTrustFull), c.result);
        // Each needs the full level.
        EXPECT_EQ(plain.CallFunction(c.name, c.argument, kTrustFull - 1), E_ACCESSDENIED);
    }
}

// The lowest level of every command, and the family its body belongs to; the forms with a
// suffix name view 1.
TEST_F(CommandDispatcherTest, EveryCommandHasItsLevelAndFamily) {
    using enum CommandFamily;
    struct Row {
        const WCHAR* command;
        const WCHAR* name;
        UINT level;
        CommandFamily family;
    };
    const Row rows[] = {
        {u"newpresets", u"newpresets", 20, kPresentation},
        {u"loadpresets", u"loadpresets", 20, kPresentation},
        {u"savepresets", u"savepresets", 20, kPresentation},
        {u"deletepreset", u"deletepreset", 20, kPresentation},
        {u"swappresets", u"swappresets", 20, kPresentation},
        {u"shiftpresets", u"shiftpresets", 20, kPresentation},
        {u"redosceneprepare", u"redosceneprepare", 20, kPresentation},
        {u"redoscenefinish", u"redoscenefinish", 20, kPresentation},
        {u"redoscene", u"redoscene", 20, kPresentation},
        {u"reinitsources", u"reinitsources", 20, kPresentation},
        {u"addcamera", u"addcamera", 10, kItem},
        {u"addcamera:1", u"addcamera", 10, kItem},
        {u"addgamesource", u"addgamesource", 10, kItem},
        {u"addgamesource:1", u"addgamesource", 10, kItem},
        {u"addfile", u"addfile", 10, kItem},
        {u"addfile:1", u"addfile", 10, kItem},
        {u"addscreen", u"addscreen", 10, kItem},
        {u"addscreen:1", u"addscreen", 10, kItem},
        {u"addurl", u"addurl", 10, kItem},
        {u"addurl:1", u"addurl", 10, kItem},
        {u"additem", u"additem", 10, kItem},
        {u"addcollection", u"addcollection", 10, kItem},
        {u"addgroup", u"addgroup", 10, kItem},
        {u"addtogroup", u"addtogroup", 10, kItem},
        {u"removefromgroup", u"removefromgroup", 10, kItem},
        {u"removefromgroupall", u"removefromgroupall", 10, kItem},
        {u"removesrc", u"removesrc", 10, kItem},
        {u"removesrc:1", u"removesrc", 10, kItem},
        {u"pastesrc", u"pastesrc", 10, kItem},
        {u"pastesrc:1", u"pastesrc", 10, kItem},
        {u"scenepresetcopy", u"scenepresetcopy", 10, kPresentation},
        {u"scenepresetcopybyidx", u"scenepresetcopybyidx", 10, kPresentation},
        {u"scenepresetswap", u"scenepresetswap", 10, kPresentation},
        {u"scenepresetshift", u"scenepresetshift", 10, kPresentation},
        {u"srcsettings", u"srcsettings", 255, kPanel},
        {u"srcsettings:1", u"srcsettings", 255, kPanel},
        {u"srcmoveup", u"srcmoveup", 255, kPanel},
        {u"srcmoveup:1", u"srcmoveup", 255, kPanel},
        {u"srcmovedown", u"srcmovedown", 255, kPanel},
        {u"srcmovedown:1", u"srcmovedown", 255, kPanel},
        {u"srceditlabel", u"srceditlabel", 255, kPanel},
        {u"srceditlabelcancel", u"srceditlabelcancel", 255, kPanel},
        {u"newdialog", u"newdialog", 10, kPanel},
        {u"newdialog:1", u"newdialog", 10, kPanel},
        {u"newautodialog", u"newautodialog", 10, kPanel},
        {u"newautodialog:1", u"newautodialog", 10, kPanel},
        {u"stopsound", u"stopsound", 255, kPanel},
        {u"startads", u"startads", 255, kAdvertisement},
        {u"stopads", u"stopads", 255, kAdvertisement},
        {u"sendmeta", u"sendmeta", 10, kPanel},
        {u"startedititem", u"startedititem", 255, kPanel},
        {u"startedititem:1", u"startedititem", 255, kPanel},
        {u"stopedititem", u"stopedititem", 255, kPanel},
        {u"startstream", u"startstream", 255, kPanel},
        {u"stopstream", u"stopstream", 255, kPanel},
        {u"startstreamvcam", u"startstreamvcam", 255, kPanel},
        {u"stopstreamvcam", u"stopstreamvcam", 255, kPanel},
        {u"changestream", u"changestream", 255, kPanel},
        {u"changestreamvcam", u"changestreamvcam", 255, kPanel},
        {u"soundmoncheckdlg", u"soundmoncheckdlg", 255, kPanel},
        {u"soundmonshowdlg", u"soundmonshowdlg", 255, kPanel},
        {u"updatesrccolumn", u"updatesrccolumn", 255, kPanel},
        {u"restartmixer", u"restartmixer", 255, kPanel},
        {u"flushcapture", u"flushcapture", 255, kPanel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(DispatcherText(row.command));
        dialog.runs = 0;
        EXPECT_EQ(dialog.DispatchCommand(row.command, u"1,2", row.level), S_FALSE);
        ASSERT_EQ(dialog.runs, 1);
        EXPECT_EQ(dialog.lastFamily, row.family);
        EXPECT_EQ(dialog.lastName, row.name);
        EXPECT_EQ(dialog.last->command, row.command);
        if (row.level > 0) {
            EXPECT_EQ(dialog.DispatchCommand(row.command, u"1,2", row.level - 1), E_ACCESSDENIED);
            EXPECT_EQ(dialog.runs, 1);
        }
    }
}

TEST_F(CommandDispatcherTest, NamesMatchOnlyInTheirForms) {
    // A suffix only where the command takes one, and only after ':'.
    for (const WCHAR* name : {u"addcamerax", u"addfile1", u"newpresets:1", u"additem:1",
                              u"stopsound:", u"add", u"redoscenes", u" addfile", u"addfile "}) {
        EXPECT_EQ(dialog.DispatchCommand(name, u"x", kTrustFull), E_NOTIMPL)
            << DispatcherText(name);
    }
    EXPECT_EQ(dialog.runs, 0);
}

TEST_F(CommandDispatcherTest, RequiredArguments) {
    struct Case {
        const WCHAR* name;
        HRESULT absent;
    };
    const Case cases[] = {
        {u"loadpresets", E_POINTER},
        {u"savepresets", E_POINTER},
        {u"deletepreset", E_POINTER},
        {u"swappresets", E_POINTER},
        {u"shiftpresets", E_POINTER},
        {u"scenepresetswap", E_POINTER},
        {u"scenepresetshift", E_POINTER},
        {u"startstream", E_POINTER},
        {u"startstreamvcam", E_POINTER},
        {u"additem", E_INVALIDARG},
        // Optional or ignored: the body decides.
        {u"newpresets", S_FALSE},
        {u"addfile", S_FALSE},
        {u"scenepresetcopy", S_FALSE},
        {u"stopstream", S_FALSE},
        {u"changestream", S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DispatcherText(c.name));
        dialog.runs = 0;
        EXPECT_EQ(dialog.DispatchCommand(c.name, nullptr, kTrustFull), c.absent);
        EXPECT_EQ(dialog.runs, c.absent == S_FALSE ? 1 : 0);
        // An empty text is an argument.
        EXPECT_EQ(dialog.DispatchCommand(c.name, u"", kTrustFull), S_FALSE);
    }
    Ran(u"stopstream");
    EXPECT_FALSE(dialog.last->hasArgument);
    Ran(u"stopstream", u"");
    EXPECT_TRUE(dialog.last->hasArgument);
}

TEST_F(CommandDispatcherTest, DenyListEntriesMatchWholeNamesOrColonPrefixes) {
    struct Case {
        std::vector<CString> list;
        const WCHAR* name;
        HRESULT result;
    };
    const Case cases[] = {
        {{u"add"}, u"addfile", S_FALSE},
        {{u"addfile:"}, u"addfile", S_FALSE},
        {{u"addfile:"}, u"addfile:1", E_ACCESSDENIED},
        {{u"addfile:"}, u"ADDFILE:1", E_ACCESSDENIED},
        {{u"addfile"}, u"addfile", E_ACCESSDENIED},
        {{u"addfile"}, u"addfile:1", S_FALSE},
        // Matched after the modifiers are gone and the rest is lower-cased.
        {{u"addfile"}, u"v:1|AddFile", E_ACCESSDENIED},
        // The list is compared as it is held: an entry with capitals never matches.
        {{u"AddFile"}, u"addfile", S_FALSE},
        {{u"AddFile"}, u"AddFile", S_FALSE},
        {{u"", u"x", u"flushcapture"}, u"flushcapture", E_ACCESSDENIED},
        // Before the level and the required argument, and before unknown names.
        {{u"loadpresets"}, u"loadpresets", E_ACCESSDENIED},
        {{u"nosuch"}, u"nosuch", E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DispatcherText(c.name));
        dialog.m_functionDenyList = c.list;
        EXPECT_EQ(dialog.DispatchCommand(c.name, nullptr, kTrustFull), c.result);
    }
    dialog.m_functionDenyList = {u"addfile"};
    EXPECT_EQ(dialog.DispatchCommand(u"addfile", nullptr, 0), E_ACCESSDENIED);
}

TEST_F(CommandDispatcherTest, InitialWorkingState) {
    const CommandCall& call = Ran(u"AddFile", u"Arg");
    EXPECT_EQ(call.command, u"addfile");
    EXPECT_EQ(call.argument, u"Arg");
    EXPECT_EQ(call.level, kTrustFull);
    EXPECT_EQ(call.targetView, -1);
    EXPECT_EQ(call.suffixView, -1);
    EXPECT_EQ(call.targetSceneRef.number, SceneRef::kNone);
    EXPECT_FALSE(call.targetScene);
    EXPECT_TRUE(call.transition.IsEmpty());
    const ItemAddOptions& options = call.placement;
    EXPECT_EQ(options.eventText, u"AddFile");
    EXPECT_FALSE(options.itemId);
    EXPECT_FALSE(options.position);
    EXPECT_EQ(options.z, -1);
    EXPECT_EQ(options.showConfiguration, 1);
    EXPECT_EQ(options.fit, 1);
    EXPECT_EQ(options.link, 0);
    EXPECT_EQ(options.positionOverride, 0);
}

TEST_F(CommandDispatcherTest, ViewAndSceneModifiers) {
    const CommandCall* call = &Ran(u"v:1|addfile");
    EXPECT_EQ(call->targetView, 1);
    EXPECT_EQ(call->targetSceneRef.number, 0);
    EXPECT_EQ(call->targetScene.Get(), scenes[0]);

    call = &Ran(u"s:2|addfile");
    EXPECT_EQ(call->targetView, -1);
    EXPECT_EQ(call->targetSceneRef.number, 2);
    EXPECT_EQ(call->targetScene.Get(), scenes[2]);

    WCHAR id[GUID_STRING_BUFFER];
    ASSERT_EQ(StringFromGUID2(scenes[1]->id, id, GUID_STRING_BUFFER), GUID_STRING_BUFFER);
    call = &Ran((CString(u"s:") + id + u"|addfile").GetString());
    EXPECT_EQ(call->targetSceneRef.number, 1);
    EXPECT_EQ(call->targetScene.Get(), scenes[1]);

    call = &Ran(u"v:0|s:-1|addfile");
    EXPECT_EQ(call->targetView, 0);
    EXPECT_EQ(call->targetSceneRef.number, SceneRef::kNone);
    EXPECT_FALSE(call->targetScene);

    // A later modifier replaces an earlier one.
    call = &Ran(u"v:0|v:1|s:0|s:2|addfile");
    EXPECT_EQ(call->targetView, 1);
    EXPECT_EQ(call->targetScene.Get(), scenes[2]);
}

TEST_F(CommandDispatcherTest, RefusedModifierValues) {
    struct Case {
        const WCHAR* name;
        HRESULT result;
    };
    const Case cases[] = {
        {u"v:2|addfile", E_INVALIDARG},
        {u"v:-1|addfile", E_INVALIDARG},
        {u"s:3|addfile", E_INVALIDARG},
        {u"s:-2|addfile", E_INVALIDARG},
        {u"s:x|addfile", E_INVALIDARG},
        {u"s:iinternal|addfile", E_INVALIDARG},
        {u"s:{00000000-0000-0000-0000-00000000000A}|addfile", kSceneRefNotFound},
        {u"p:1,2,3|addfile", E_INVALIDARG},
        {u"p:1,2,3,4,5|addfile", E_INVALIDARG},
        {u"p:|addfile", E_INVALIDARG},
        {u"pabs:0,0,960|addfile", E_INVALIDARG},
        {u"id:8D3E2A10-5B4C-4F21-9A7E-0C1D2E3F4A5B|addfile", CO_E_CLASSSTRING},
        {u"id:|addfile", CO_E_CLASSSTRING},
        // The first refusal ends the call, even after good modifiers.
        {u"z:3|v:9|z:4|addfile", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DispatcherText(c.name));
        EXPECT_EQ(dialog.CallFunction(c.name, nullptr, kTrustFull), c.result);
    }
    EXPECT_EQ(dialog.runs, 0);
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(CommandDispatcherTest, PlacementModifiers) {
    const CommandCall* call = &Ran(u"p:0.25,-0.5,1.5e0,1|addfile");
    ASSERT_TRUE(call->placement.position);
    EXPECT_FLOAT_EQ(call->placement.position->left, 0.25f);
    EXPECT_FLOAT_EQ(call->placement.position->top, -0.5f);
    EXPECT_FLOAT_EQ(call->placement.position->right, 1.5f);
    EXPECT_FLOAT_EQ(call->placement.position->bottom, 1.0f);

    // Pixels of the 1920 x 1080 output.
    call = &Ran(u"pabs:0,0,960,540|addfile");
    ASSERT_TRUE(call->placement.position);
    EXPECT_EQ(call->placement.position->left, 0.0f);
    EXPECT_EQ(call->placement.position->top, 0.0f);
    EXPECT_EQ(call->placement.position->right, 0.5f);
    EXPECT_EQ(call->placement.position->bottom, 0.5f);
    call = &Ran(u"pabs:480,270,1920,1080|addfile");
    EXPECT_EQ(call->placement.position->left, 0.25f);
    EXPECT_EQ(call->placement.position->top, 0.25f);
    EXPECT_EQ(call->placement.position->right, 1.0f);
    EXPECT_EQ(call->placement.position->bottom, 1.0f);

    call = &Ran(u"pover:|z:-3|showp:0|fout:0|link:7|addfile");
    EXPECT_EQ(call->placement.positionOverride, 0);
    EXPECT_EQ(call->placement.z, -3);
    EXPECT_EQ(call->placement.showConfiguration, 0);
    EXPECT_EQ(call->placement.fit, 0);
    EXPECT_EQ(call->placement.link, 1);
    call = &Ran(u"pover:2|z:x|showp:1|fout: 5|link:0|addfile");
    EXPECT_EQ(call->placement.positionOverride, 1);
    EXPECT_EQ(call->placement.z, 0);
    EXPECT_EQ(call->placement.showConfiguration, 1);
    EXPECT_EQ(call->placement.fit, 1);
    EXPECT_EQ(call->placement.link, 0);

    // Later wins, also between the two position forms.
    call = &Ran(u"p:0,0,1,1|pabs:0,0,192,108|z:1|z:2|addfile");
    EXPECT_FLOAT_EQ(call->placement.position->right, 0.1f);
    EXPECT_EQ(call->placement.z, 2);
}

TEST_F(CommandDispatcherTest, TextModifiers) {
    const CommandCall* call = &Ran(u"e:Drop:From:Page|tr:Fade|addfile");
    EXPECT_EQ(call->placement.eventText, u"Drop:From:Page");
    EXPECT_EQ(call->transition, u"Fade");

    // Without "e:" the event text is the whole name, modifiers included.
    call = &Ran(u"v:0|tr:a|tr:b|ADDfile");
    EXPECT_EQ(call->placement.eventText, u"v:0|tr:a|tr:b|ADDfile");
    EXPECT_EQ(call->transition, u"b");

    call = &Ran((CString(u"id:") + kGuid1 + u"|addfile").GetString());
    EXPECT_EQ(call->placement.itemId, ParsedGuid(kGuid1));

    // A modifier's value ends at its '|'; what follows is read again from the start.
    call = &Ran(u"e:|tr:|addfile");
    EXPECT_TRUE(call->placement.eventText.IsEmpty());
    EXPECT_TRUE(call->transition.IsEmpty());
}

TEST_F(CommandDispatcherTest, ViewAndItemSuffix) {
    const CommandCall* call = &Ran(u"addfile:1");
    EXPECT_EQ(call->suffixView, 1);
    EXPECT_EQ(call->targetView, -1);
    EXPECT_EQ(call->targetSceneRef.number, 0);
    EXPECT_EQ(call->targetScene.Get(), scenes[0]);
    EXPECT_EQ(call->ChosenViewIndex(), 1);

    // The suffix comes after the modifiers, so its view and item id win.
    call = &Ran((CString(u"s:2|id:") + kGuid1 + u"|addcamera:0:" + kGuid2).GetString());
    EXPECT_EQ(call->targetSceneRef.number, 1);
    EXPECT_EQ(call->targetScene.Get(), scenes[1]);
    EXPECT_EQ(call->placement.itemId, ParsedGuid(kGuid2));

    // An empty view piece reads as view 0; pieces after the item id are ignored.
    call = &Ran((CString(u"pastesrc::") + kGuid2 + u":more").GetString());
    EXPECT_EQ(call->suffixView, 0);
    EXPECT_EQ(call->placement.itemId, ParsedGuid(kGuid2));

    struct Case {
        const WCHAR* name;
        HRESULT result;
    };
    const Case refused[] = {
        {u"addfile:2", E_INVALIDARG},
        {u"addurl:-1", E_INVALIDARG},
        {u"addscreen:1:{nope}", CO_E_CLASSSTRING},
        {u"addgamesource:1:", CO_E_CLASSSTRING},
    };
    const int before = dialog.runs;
    for (const Case& c : refused) {
        EXPECT_EQ(dialog.DispatchCommand(c.name, nullptr, kTrustFull), c.result)
            << DispatcherText(c.name);
    }
    // The level is checked before the suffix is read.
    EXPECT_EQ(dialog.DispatchCommand(u"addfile:9:{nope}", nullptr, 9), E_ACCESSDENIED);
    EXPECT_EQ(dialog.runs, before);
}

TEST_F(CommandDispatcherTest, ViewSuffix) {
    struct Case {
        const WCHAR* name;
        INT suffixView;
        INT chosenView;
    };
    const Case cases[] = {
        {u"removesrc:1", 1, 1},
        {u"v:1|removesrc", -1, 1},
        {u"v:1|srcsettings:0", 0, 0},
        {u"srcmoveup", -1, 0},
        {u"v:1|newautodialog:", 0, 0},
        // startedititem works on view 0 unless its suffix names another.
        {u"v:1|startedititem", 0, 0},
        {u"v:0|startedititem:1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DispatcherText(c.name));
        const CommandCall& call = Ran(c.name);
        EXPECT_EQ(call.suffixView, c.suffixView);
        EXPECT_EQ(call.ChosenViewIndex(), c.chosenView);
        // The view suffix names a view only; the target scene stays what the modifiers made it.
        EXPECT_EQ(call.targetScene.Get(),
                  call.targetView >= 0 ? dialog.m_views[call.targetView]->ShownScene() : nullptr);
    }
    for (const WCHAR* name :
         {u"removesrc:2", u"srcmovedown:-1", u"newdialog:5", u"startedititem:9"}) {
        EXPECT_EQ(dialog.DispatchCommand(name, nullptr, kTrustFull), E_INVALIDARG)
            << DispatcherText(name);
    }
}

TEST_F(CommandDispatcherTest, ChosenViewAndDefaultTargetScene) {
    CommandCall call(dialog, u"addfile", nullptr, kTrustFull);
    EXPECT_EQ(call.ChosenViewIndex(), 0);
    EXPECT_EQ(call.ChosenView(), dialog.m_views[0].get());
    call.ApplyDefaultTargetScene();
    EXPECT_EQ(call.targetSceneRef.number, 1);
    EXPECT_EQ(call.targetScene.Get(), scenes[1]);

    // The target view, when given, then the suffix's view.
    CommandCall onView(dialog, u"addfile", nullptr, kTrustFull);
    onView.targetView = 1;
    EXPECT_EQ(onView.ChosenViewIndex(), 1);
    onView.ApplyDefaultTargetScene();
    EXPECT_EQ(onView.targetScene.Get(), scenes[0]);
    onView.suffixView = 0;
    EXPECT_EQ(onView.ChosenViewIndex(), 0);

    // A named scene stays; a reference without its scene, or a scene without a reference, is
    // replaced as a pair.
    CommandCall named(dialog, u"addfile", nullptr, kTrustFull);
    named.targetSceneRef.number = 2;
    named.targetScene = scenes[2];
    named.ApplyDefaultTargetScene();
    EXPECT_EQ(named.targetSceneRef.number, 2);
    EXPECT_EQ(named.targetScene.Get(), scenes[2]);
    named.targetScene = nullptr;
    named.ApplyDefaultTargetScene();
    EXPECT_EQ(named.targetSceneRef.number, 1);
    EXPECT_EQ(named.targetScene.Get(), scenes[1]);
    named.targetSceneRef.number = SceneRef::kNone;
    named.targetScene = scenes[2];
    named.ApplyDefaultTargetScene();
    EXPECT_EQ(named.targetSceneRef.number, 1);
    EXPECT_EQ(named.targetScene.Get(), scenes[1]);

    // A chosen view the dialog does not have leaves the target as it was.
    CommandCall beyond(dialog, u"addfile", nullptr, kTrustFull);
    beyond.suffixView = 5;
    EXPECT_EQ(beyond.ChosenView(), nullptr);
    beyond.ApplyDefaultTargetScene();
    EXPECT_EQ(beyond.targetSceneRef.number, SceneRef::kNone);
    EXPECT_FALSE(beyond.targetScene);
}

// Long names and arguments from pages cost time in proportion to their length.
TEST_F(CommandDispatcherTest, LongNamesAndArgumentsRunInOnePass) {
    const std::u16string modifiers[] = {
        u"v:1|",
        u"s:2|",
        u"p:0,0,1,1|",
        u"pabs:0,0,960,540|",
        u"pover:1|",
        u"z:7|",
        u"id:{8D3E2A10-5B4C-4F21-9A7E-0C1D2E3F4A5B}|",
        u"e:event|",
        u"showp:0|",
        u"fout:0|",
        u"link:1|",
        u"tr:cut|",
    };
    constexpr int kModifierCount = 100'000;
    std::u16string name;
    for (int i = 0; i < kModifierCount; ++i) {
        name += modifiers[i % std::size(modifiers)];
    }
    name += u"addfile:0";
    const std::u16string argument(1 << 20, u'a');

    const CommandCall& call = Ran(name.c_str(), argument.c_str());
    EXPECT_EQ(call.targetView, 1);
    // The suffix's view 0 shows scene 1, and its scene wins over the modifiers'.
    EXPECT_EQ(call.suffixView, 0);
    EXPECT_EQ(call.targetScene.Get(), scenes[1]);
    ASSERT_TRUE(call.placement.position);
    EXPECT_EQ(call.placement.position->right, 0.5f);
    EXPECT_EQ(call.argument.GetLength(), 1 << 20);
    EXPECT_EQ(call.placement.eventText, u"event");
    EXPECT_EQ(call.placement.z, 7);
    EXPECT_EQ(call.transition, u"cut");
    ASSERT_EQ(page.scripts.size(), 1u);
}

}  // namespace command_dispatcher_test
