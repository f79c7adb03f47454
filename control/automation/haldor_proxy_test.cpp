#include "control/automation/haldor_proxy.h"

#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "control/automation/haldor_proxy_test_support.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/com/module_lock.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::testing::AutomationObjectTest;
using haldor::testing::NotedCall;
using haldor::testing::NotingDialog;
using haldor::testing::NotingProxy;
using haldor::testing::RecordingEventSink;
using haldor::testing::TestBstr;

using ProxyTest = AutomationObjectTest;

// Writes that arrive before the dialog are kept in order (a null value stays null) and reach the
// dialog at full trust once "visible" builds it; the dialog is built hidden, hosted, with the
// object as its automation proxy and the shared bag as its script bag.
TEST_F(ProxyTest, WritesBeforeTheDialogAreReplayedAtFullTrustWhenVisibleBuildsIt) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    EXPECT_EQ(Put(*proxy, u"transitiontime", u"500"), S_FALSE);
    EXPECT_EQ(Put(*proxy, u"Scene", nullptr), S_FALSE);
    EXPECT_EQ(proxy->Dialog(), nullptr);

    ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
    NotingDialog* dialog = proxy->Noting();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->sets, (std::vector<NotedCall>{{u"transitiontime", u"500", 255},
                                                    {u"Scene", std::nullopt, 255}}));
    EXPECT_TRUE(IsWindow(dialog->m_hWnd));
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(dialog->m_hostedMode, 1);
    EXPECT_EQ(dialog->m_automationProxy, proxy.Get());
    ASSERT_EQ(proxy->constructions.size(), 1u);
    EXPECT_NE(proxy->constructions[0].bag, nullptr);

    // Later writes go straight to the dialog; nothing is replayed twice.
    EXPECT_EQ(Put(*proxy, u"Volume", u"3"), S_OK);
    EXPECT_EQ(dialog->sets.size(), 3u);
    EXPECT_EQ(dialog->sets.back(), (NotedCall{u"Volume", u"3", 255}));
    EXPECT_EQ(Put(*proxy, u"visible", u"1"), S_OK);
    EXPECT_EQ(proxy->constructions.size(), 1u);
}

// The start-up texts choose the registry, the option word and the channel of the dialog.
TEST_F(ProxyTest, StartupTextsChooseTheRegistryOptionWordAndChannel) {
    struct Case {
        const char16_t* registryKey;
        const char16_t* channel;
        DWORD optionWord;
        std::optional<std::u16string> registryPath;
        std::optional<std::u16string> passedChannel;
    };
    const Case cases[] = {
        {u"-", nullptr, 0x48, std::nullopt, std::nullopt},
        {u"", u"", 0x8, std::nullopt, std::nullopt},
        {u"Software\\Automation", u"studio-2", 0x8, u"Software\\Automation", u"studio-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        ComPtr<NotingProxy> proxy = MakeProxy();
        ASSERT_EQ(Put(*proxy, u"RegistryKey", c.registryKey), S_OK);
        ASSERT_EQ(Put(*proxy, u"vcamchannel", c.channel), S_OK);
        ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
        ASSERT_EQ(proxy->constructions.size(), 1u);
        EXPECT_EQ(proxy->constructions[0].optionWord, c.optionWord);
        EXPECT_EQ(proxy->constructions[0].registryPath, c.registryPath);
        EXPECT_EQ(proxy->constructions[0].customChannel, c.passedChannel);
    }
}

// The client's UI colours reach the dialog's native skin; colours it does not name keep theirs.
TEST_F(ProxyTest, TheDialogIsBuiltWithTheClientsColours) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    ASSERT_EQ(Put(*proxy, u"uicolors", u"<uicolors MainDlg=\"255\"/>"), S_OK);
    ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
    EXPECT_EQ(proxy->Dialog()->m_skinColours.mainDialog, 0x0000FFu);
    EXPECT_EQ(proxy->Dialog()->m_skinColours.background, 0x353535u);
}

TEST_F(ProxyTest, StartupTextsAreFrozenOnceTheDialogExists) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    for (const char16_t* key : {u"registrykey", u"uicolors", u"vcamchannel"}) {
        ASSERT_EQ(Put(*proxy, key, u"before"), S_OK);
    }
    ASSERT_EQ(Get(*proxy, u"handle:main").first, S_OK);  // a "handle:" read builds too
    ASSERT_NE(proxy->Dialog(), nullptr);
    EXPECT_EQ(proxy->Noting()->gets, (std::vector<NotedCall>{{u"handle:main", std::nullopt, 255}}));
    for (const char16_t* key : {u"registrykey", u"UICOLORS", u"vcamchannel"}) {
        EXPECT_EQ(Put(*proxy, key, u"after"), E_UNEXPECTED);
        EXPECT_EQ(Get(*proxy, key), std::make_pair(S_OK, std::u16string(u"before")));
    }
    EXPECT_TRUE(proxy->Noting()->sets.empty());
}

TEST_F(ProxyTest, ReadingVisibleBuildsNothingAndIndexesOnlyTheDialogsViews) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    EXPECT_EQ(Get(*proxy, u"visible"), std::make_pair(S_OK, std::u16string(u"0")));
    EXPECT_EQ(Get(*proxy, u"VISIBLE:7"), std::make_pair(S_OK, std::u16string(u"0")));
    EXPECT_EQ(proxy->Dialog(), nullptr);
    EXPECT_TRUE(proxy->constructions.empty());

    ASSERT_EQ(Put(*proxy, u"Visible", u"1"), S_OK);
    ASSERT_EQ(proxy->Dialog()->m_views.size(), 2u);
    EXPECT_TRUE(IsWindowVisible(proxy->Dialog()->m_hWnd));
    EXPECT_EQ(Get(*proxy, u"visible:0"), std::make_pair(S_OK, std::u16string(u"1")));
    EXPECT_EQ(Put(*proxy, u"VISIBLE", u"0"), S_OK);
    EXPECT_EQ(Get(*proxy, u"visible"), std::make_pair(S_OK, std::u16string(u"0")));

    for (const char16_t* key :
         {u"visible:7", u"visible:2", u"visible:-1", u"visible:x", u"visible:", u"visible:1x"}) {
        SCOPED_TRACE(std::string(key, key + std::char_traits<char16_t>::length(key)));
        EXPECT_EQ(Get(*proxy, key).first, E_INVALIDARG);
        EXPECT_EQ(Put(*proxy, key, u"1"), E_INVALIDARG);
    }
    // A client's key is outside input: a huge index is read once and refused.
    const std::u16string huge = u"visible:" + std::u16string(1 << 20, u'9');
    EXPECT_EQ(Get(*proxy, huge.c_str()).first, E_INVALIDARG);
    EXPECT_FALSE(IsWindowVisible(proxy->Dialog()->m_hWnd));
    EXPECT_EQ(Put(*proxy, u"visible", u"yes"), E_INVALIDARG);
    EXPECT_EQ(proxy->constructions.size(), 1u);
}

// Everything that is not the object's own reaches the dialog as the client wrote it.
TEST_F(ProxyTest, OtherKeysAndCommandsNeedTheDialogAndReachItUnchanged) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    EXPECT_EQ(Get(*proxy, u"Version").first, E_UNEXPECTED);
    EXPECT_EQ(Call(*proxy, u"ChangePreset", u"1"), E_UNEXPECTED);
    EXPECT_EQ(Call(*proxy, u"winapi:ShowWindow", u"1,2"), E_UNEXPECTED);

    ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
    EXPECT_EQ(Get(*proxy, u"Version"), std::make_pair(S_OK, std::u16string(u"answer")));
    EXPECT_EQ(Call(*proxy, u"ChangePreset", u"1"), S_OK);
    EXPECT_EQ(Call(*proxy, u"WinApi:ShowWindow", u"1,2"), S_OK);
    EXPECT_EQ(Call(*proxy, u"stopstream", nullptr), S_OK);
    EXPECT_EQ(proxy->Noting()->gets, (std::vector<NotedCall>{{u"Version", std::nullopt, 255}}));
    EXPECT_EQ(proxy->Noting()->calls, (std::vector<NotedCall>{{u"ChangePreset", u"1", 255},
                                                              {u"WinApi:ShowWindow", u"1,2", 255},
                                                              {u"stopstream", u"", 255}}));
}

// The object's own keys and window calls head the program's listings, and each listed name is
// served by the object itself: the dialog never hears of it.
TEST_F(ProxyTest, TheObjectsOwnKeysAndCallsAreListedFromTheTableThatServesThem) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);

    const auto [listed, keys] = Get(*proxy, u"help:keys");
    ASSERT_EQ(listed, S_OK);
    EXPECT_TRUE(keys.ends_with(u"answer")) << "the dialog's listing follows";
    const std::u16string own = keys.substr(0, keys.size() - 6);
    EXPECT_TRUE(own.starts_with(u"visible[:*]\t255\t255\t"));
    EXPECT_NE(own.find(u"\napppropertiesevent\t-\t255\t"), std::u16string::npos);
    std::vector<std::u16string> readable;
    for (std::size_t start = 0; start < own.size();) {
        const std::size_t end = own.find(u'\n', start);
        ASSERT_NE(end, std::u16string::npos);
        const std::u16string line = own.substr(start, end - start);
        std::u16string name = line.substr(0, line.find(u'\t'));
        if (name.ends_with(u"[:*]")) {
            name.resize(name.size() - 4);
        }
        if (line.find(u"\t-\t") == std::u16string::npos) {
            readable.push_back(name);
        }
        start = end + 1;
    }
    EXPECT_EQ(readable.size(), 8u);
    for (const std::u16string& name : readable) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_NE(Get(*proxy, name.c_str()).second, u"answer");
    }
    // Only the listing itself reached the dialog.
    EXPECT_EQ(proxy->Noting()->gets, (std::vector<NotedCall>{{u"help:keys", std::nullopt, 255}}));

    const auto [oneFound, oneLine] = Get(*proxy, u"help:key:Visible:2");
    EXPECT_EQ(oneFound, S_OK);
    EXPECT_TRUE(oneLine.starts_with(u"visible[:*]\t255\t255\t"));
    EXPECT_TRUE(oneLine.ends_with(u"\n"));
    EXPECT_EQ(Get(*proxy, u"help:key:version").second, u"answer");

    const auto [callsListed, calls] = Get(*proxy, u"help:functions");
    EXPECT_EQ(callsListed, S_OK);
    EXPECT_TRUE(calls.starts_with(u"winapi:setparent\t255\t"));
    EXPECT_NE(calls.find(u"\nwinapi:setpos\t255\t"), std::u16string::npos);
    EXPECT_NE(calls.find(u"\nwinapi:setsize\t255\t"), std::u16string::npos);
    EXPECT_TRUE(calls.ends_with(u"answer"));
    EXPECT_TRUE(Get(*proxy, u"help:function:WinApi:SetPos").second.starts_with(u"winapi:setpos\t"));
    EXPECT_EQ(Get(*proxy, u"help:function:stopstream").second, u"answer");
    // A listed call runs without the dialog; one not listed goes to it.
    EXPECT_EQ(Call(*proxy, u"winapi:setpos", u"0,1,2"), S_OK);
    EXPECT_EQ(Call(*proxy, u"winapi:setpos", u"x"), E_INVALIDARG);
    EXPECT_TRUE(proxy->Noting()->calls.empty());
}

TEST_F(ProxyTest, MissingTextsAreRefused) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    const TestBstr key(u"visible");
    BSTR value = nullptr;
    EXPECT_EQ(proxy->get_Property(nullptr, &value), E_POINTER);
    EXPECT_EQ(proxy->get_Property(key, nullptr), E_POINTER);
    EXPECT_EQ(proxy->put_Property(nullptr, key), E_POINTER);
    EXPECT_EQ(proxy->CallFunc(nullptr, key), E_POINTER);
    EXPECT_EQ(proxy->Dialog(), nullptr);
}

// A dialog that cannot be constructed leaves no dialog, and the next request tries again.
TEST_F(ProxyTest, AFailedConstructionLeavesNoDialogAndIsTriedAgain) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    ASSERT_EQ(Put(*proxy, u"transitiontime", u"5"), S_FALSE);
    proxy->constructionResult = E_ACCESSDENIED;
    EXPECT_EQ(Put(*proxy, u"visible", u"1"), E_ACCESSDENIED);
    EXPECT_EQ(proxy->Dialog(), nullptr);

    proxy->constructionResult = S_OK;
    ASSERT_EQ(Put(*proxy, u"visible", u"1"), S_OK);
    EXPECT_EQ(proxy->constructions.size(), 2u);
    EXPECT_EQ(proxy->Noting()->sets, (std::vector<NotedCall>{{u"transitiontime", u"5", 255}}));
}

// Release stops what the dialog outputs (once) and lets the dialog go, which leaves its scenes
// in the settings record for the next start.
TEST_F(ProxyTest, ReleaseStopsTheOutputsAndTheDialogSavesItsScenes) {
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    ComPtr<IJXMediaGraph> writerGraph = NewMediaGraph();
    ASSERT_TRUE(writerGraph);
    {
        ComPtr<NotingProxy> proxy = MakeProxy();
        ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
        CHaldorDlg& dialog = *proxy->Dialog();
        dialog.m_initialised = 1;
        OutputEntry output;
        output.channelName = u"1";
        output.writer.writerGraph = writerGraph;
        dialog.m_outputs.emplace(output.channelName, output);
    }
    const auto stops =
        media_graph_testing::MediaGraphHooks::Of(writerGraph.Get())->Journal().EntriesOf("SetText");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].arguments, "state\\state=stopped");
    EXPECT_FALSE(Construct()->m_settings.m_cachedPresentation.IsEmpty());
}

TEST_F(ProxyTest, EveryLiveObjectHoldsTheModuleLock) {
    const LONG before = ModuleLockCount();
    {
        ComPtr<NotingProxy> first = MakeProxy();
        EXPECT_EQ(ModuleLockCount(), before + 1);
        {
            ComPtr<NotingProxy> second = MakeProxy();
            ASSERT_EQ(Put(*second, u"visible", u"0"), S_OK);
            EXPECT_EQ(ModuleLockCount(), before + 2);
        }
        EXPECT_EQ(ModuleLockCount(), before + 1);
    }
    EXPECT_EQ(ModuleLockCount(), before);
}

// One bag serves every object of the process and goes with the last one.
TEST_F(ProxyTest, ObjectsShareOneBagThatGoesWithTheLastObject) {
    {
        ComPtr<NotingProxy> writer = MakeProxy();
        ComPtr<NotingProxy> reader = MakeProxy();
        ASSERT_EQ(Put(*writer, u"AppProperties", u"<configuration a=\"1\"/>"), S_OK);
        const auto [hr, xml] = Get(*reader, u"appproperties");
        ASSERT_EQ(hr, S_OK);
        EXPECT_NE(xml.find(u"a=\"1\""), std::u16string::npos);
        ASSERT_EQ(Put(*reader, u"apppath", u"/opt/studio"), S_OK);
        EXPECT_EQ(Get(*writer, u"AppPath"), std::make_pair(S_OK, std::u16string(u"/opt/studio")));
        ASSERT_EQ(Put(*reader, u"apppathname", u"/opt/studio/haldor"), S_OK);
        EXPECT_EQ(Get(*writer, u"apppathname"),
                  std::make_pair(S_OK, std::u16string(u"/opt/studio/haldor")));
        EXPECT_EQ(Put(*writer, u"appproperties", u"<unclosed"), E_INVALIDARG);
    }
    ComPtr<NotingProxy> next = MakeProxy();
    EXPECT_EQ(Get(*next, u"appproperties").first, E_UNEXPECTED);
    EXPECT_EQ(Get(*next, u"apppath"), std::make_pair(S_OK, std::u16string()));
}

// The program's own dialog: driven, never owned; events reach the object's clients only while
// it is attached, and a detached object builds nothing.
TEST_F(ProxyTest, AnAttachedObjectDrivesTheMainDialogWithoutOwningIt) {
    NotingDialog dialog(nullptr, kInitialOptionWord | kOptionNoRegistry, nullptr, &result, nullptr);
    ASSERT_EQ(result, kUntouched);
    ASSERT_TRUE(dialog.Create(kMainDialogTemplate, nullptr));
    const ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    {
        ComPtr<NotingProxy> proxy = MakeProxy();
        DWORD cookie = 0;
        ASSERT_EQ(proxy->Advise(sink.Get(), &cookie), S_OK);
        proxy->AttachToDialog(dialog);
        EXPECT_EQ(proxy->EnsureDialog(), S_OK);
        EXPECT_EQ(Put(*proxy, u"registrykey", u"-"), E_UNEXPECTED);
        EXPECT_EQ(Put(*proxy, u"Scene", u"2"), S_OK);
        EXPECT_EQ(dialog.sets, (std::vector<NotedCall>{{u"Scene", u"2", 255}}));
        dialog.m_appEventQueue.NotifyItemRemoved(u"item-1");
        dialog.m_appEventQueue.Deliver();
        ASSERT_EQ(sink->CallCount(), 1u);
        EXPECT_EQ(sink->Calls()[0].id, kDispidOnItemRemoved);

        proxy->DetachFromDialog();
        EXPECT_EQ(proxy->Dialog(), nullptr);
        dialog.m_appEventQueue.NotifyItemRemoved(u"item-2");
        dialog.m_appEventQueue.Deliver();
        EXPECT_EQ(sink->CallCount(), 1u);
        EXPECT_EQ(proxy->EnsureDialog(), E_UNEXPECTED);
        EXPECT_EQ(Put(*proxy, u"visible", u"1"), E_UNEXPECTED);
        EXPECT_EQ(Put(*proxy, u"Scene", u"3"), E_UNEXPECTED);
        EXPECT_EQ(Get(*proxy, u"Version").first, E_UNEXPECTED);
        EXPECT_TRUE(proxy->constructions.empty());
    }
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    EXPECT_EQ(dialog.sets.size(), 1u);

    // An attached object released without a detach lets the queue go too.
    {
        ComPtr<NotingProxy> proxy = MakeProxy();
        proxy->AttachToDialog(dialog);
    }
    dialog.m_appEventQueue.NotifyItemRemoved(u"item-3");
    dialog.m_appEventQueue.Deliver();
    EXPECT_EQ(sink->CallCount(), 1u);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));

    // An object that built its own dialog keeps it.
    ComPtr<NotingProxy> builder = MakeProxy();
    ASSERT_EQ(Put(*builder, u"visible", u"0"), S_OK);
    CHaldorDlg* own = builder->Dialog();
    builder->AttachToDialog(dialog);
    EXPECT_EQ(builder->Dialog(), own);
    dialog.DestroyWindow();
}

}  // namespace
