#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

#include "app/host_context.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/script_dll_property_bag_factory.h"
#include "app/script_dll_property_bag_xml.h"
#include "control/plugins/global_script_context.h"
#include "htmlui/control_html_dlg.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "special/tobii_cb.h"

namespace {

ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// A host context that only counts: the automation side sets one on the dialog.
class CountedHostContext : public ComObject<IZorvicHostContext> {
public:
    HRESULT Call(const WCHAR*, const WCHAR* const*, UINT, IZorvicScriptDllContext*) override {
        return S_OK;
    }
};

class MainDialogScriptMembersTest : public MainDialogTest {
protected:
    ComPtr<CZorvicScriptDllPropertyBagXml> MakeBag() {
        ComPtr<CZorvicScriptDllPropertyBagXml> bag;
        EXPECT_EQ(haldor::app::CreatePropertyBag(bag.GetAddressOf()), S_OK);
        return bag;
    }
    std::unique_ptr<CHaldorDlg> ConstructWith(IZorvicScriptDllPropertyBag* bag) {
        return std::make_unique<CHaldorDlg>(nullptr, nullptr, kInitialOptionWord, nullptr, &result,
                                            bag);
    }
    CString InExecutableFolder(const WCHAR* fileName) const {
        CString path;
        path.Format(u"%s\\%s", CString(folder_.path().u16string()), fileName);
        return path;
    }
};

TEST_F(MainDialogScriptMembersTest, BothBuiltInContextsHoldTheBagTheirLibraryAndTheirCheck) {
    const ComPtr<CZorvicScriptDllPropertyBagXml> bag = MakeBag();
    std::unique_ptr<CHaldorDlg> dialog = ConstructWith(bag.Get());
    ASSERT_EQ(result, kUntouched);

    const CGlobalScriptContext* builtIn = dialog->m_builtInScriptContext.Get();
    const CGlobalScriptContext* internal = dialog->m_internalScriptContext.Get();
    ASSERT_NE(builtIn, nullptr);
    ASSERT_NE(internal, nullptr);
    EXPECT_NE(builtIn, internal);
    EXPECT_EQ(builtIn->LibraryList(), InExecutableFolder(u"ZorvicScriptPlugin.dll"));
    EXPECT_EQ(internal->LibraryList(), InExecutableFolder(u"ZorvicScriptPluginInternal.dll"));
    EXPECT_EQ(builtIn->SignerNameCheck(), 1);
    EXPECT_EQ(internal->SignerNameCheck(), 0);
    EXPECT_EQ(builtIn->PropertyBag().Get(), bag.Get());
    EXPECT_EQ(internal->PropertyBag().Get(), bag.Get());
    EXPECT_EQ(dialog->m_scriptPropertyBag.Get(), bag.Get());
    // Ours, the dialog's and one for each context.
    EXPECT_EQ(References(bag.Get()), 4u);

    EXPECT_EQ(dialog->m_allowUnsignedPlugins, 0);
    EXPECT_TRUE(dialog->m_globalScripts.empty());
    EXPECT_TRUE(dialog->m_globalScriptParams.empty());
    EXPECT_EQ(dialog->m_hostContext, nullptr);
    EXPECT_EQ(dialog->m_automationProxy, nullptr);

    dialog.reset();
    EXPECT_EQ(References(bag.Get()), 1u);
}

TEST_F(MainDialogScriptMembersTest, WithoutABagTheContextsAreStillMadeAndHoldNone) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_NE(dialog->m_builtInScriptContext, nullptr);
    ASSERT_NE(dialog->m_internalScriptContext, nullptr);
    EXPECT_EQ(dialog->m_scriptPropertyBag, nullptr);
    EXPECT_EQ(dialog->m_builtInScriptContext->PropertyBag(), nullptr);
}

TEST_F(MainDialogScriptMembersTest, TheEyeTrackerCallbackWritesTheDialogsRecord) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_NE(dialog->m_tobiiCallback, nullptr);
    const WCHAR* gaze[] = {u"a", u"3", u"4"};
    dialog->m_tobiiCallback->Callback(u"TobiiGazePointEvent", gaze, 3);
    EXPECT_EQ(dialog->m_eyeTracker.position, (UINT64{4} << 32) | 3);
    EXPECT_EQ(dialog->m_eyeTracker.positionChanged, 1);
}

TEST_F(MainDialogScriptMembersTest, ACallbackAPlugInKeepsReachesNothingOnceTheDialogIsGone) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    const ComPtr<CTobiiCB> keptByPlugIn = dialog->m_tobiiCallback;
    dialog.reset();
    // Under ASan a write into the freed dialog would fail here.
    const WCHAR* gaze[] = {u"a", u"3", u"4"};
    const WCHAR* state[] = {u"tracking"};
    EXPECT_EQ(keptByPlugIn->Callback(u"TobiiGazePointEvent", gaze, 3), S_OK);
    EXPECT_EQ(keptByPlugIn->Callback(u"TobiiDeviceStateEvent", state, 1), S_OK);
    EXPECT_EQ(References(static_cast<IZorvicScriptDllContext*>(keptByPlugIn.Get())), 1u);
}

TEST_F(MainDialogScriptMembersTest, APlugInThatReportsThroughTeardownNeverReachesTheGoneDialog) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    const ComPtr<CTobiiCB> keptByPlugIn = dialog->m_tobiiCallback;
    std::atomic<bool> dialogGone = false;
    std::latch reporting(1);
    std::thread plugIn([&] {
        const WCHAR* gaze[] = {u"a", u"3", u"4"};
        const WCHAR* state[] = {u"tracking"};
        reporting.count_down();
        // Reports before, during and after the teardown; ASan and TSan watch the record.
        bool last = false;
        while (!last) {
            last = dialogGone.load();
            keptByPlugIn->Callback(u"TobiiGazePointEvent", gaze, 3);
            keptByPlugIn->Callback(u"TobiiDeviceStateEvent", state, 1);
        }
    });
    reporting.wait();
    dialog.reset();
    dialogGone = true;
    plugIn.join();
    EXPECT_EQ(References(static_cast<IZorvicScriptDllContext*>(keptByPlugIn.Get())), 1u);
}

TEST_F(MainDialogScriptMembersTest, TeardownReleasesTheHostContextAndEveryScriptContext) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    const ComPtr<CountedHostContext> hostContext(new CountedHostContext());
    {
        CAutoLock lock(&dialog->m_hostContextLock);
        dialog->m_hostContext = hostContext.Get();
    }
    ComPtr<CGlobalScriptContext> script;
    ASSERT_EQ(CreateGlobalScriptContext(script.GetAddressOf()), S_OK);
    {
        CAutoLock lock(&dialog->m_scriptLock);
        dialog->m_globalScripts[u"overlay"] = script;
    }
    const ComPtr<CGlobalScriptContext> builtIn = dialog->m_builtInScriptContext;
    const ComPtr<CGlobalScriptContext> internal = dialog->m_internalScriptContext;
    ASSERT_EQ(References(hostContext.Get()), 2u);

    dialog.reset();
    EXPECT_EQ(References(hostContext.Get()), 1u);
    EXPECT_EQ(References(script.Get()), 1u);
    EXPECT_EQ(References(builtIn.Get()), 1u);
    EXPECT_EQ(References(internal.Get()), 1u);
}

TEST_F(MainDialogScriptMembersTest, TwoDialogsHoldContextsAndCallbacksOfTheirOwn) {
    std::unique_ptr<CHaldorDlg> first = Construct();
    std::unique_ptr<CHaldorDlg> second = Construct();
    EXPECT_NE(first->m_builtInScriptContext, second->m_builtInScriptContext);
    EXPECT_NE(first->m_internalScriptContext, second->m_internalScriptContext);
    ASSERT_NE(first->m_tobiiCallback, second->m_tobiiCallback);

    const WCHAR* state[] = {u"tracking"};
    first->m_tobiiCallback->Callback(u"TobiiDeviceStateEvent", state, 1);
    EXPECT_EQ(first->m_eyeTracker.status, u"tracking");
    EXPECT_TRUE(second->m_eyeTracker.status.IsEmpty());
}

TEST_F(MainDialogScriptMembersTest, ANameFindsItsPluginContextAndOnlyCreateMakesAGlobalScript) {
    const ComPtr<CZorvicScriptDllPropertyBagXml> bag = MakeBag();
    std::unique_ptr<CHaldorDlg> dialog = ConstructWith(bag.Get());
    for (const WCHAR* builtInName : {static_cast<const WCHAR*>(nullptr), u""}) {
        EXPECT_EQ(dialog->FindScriptDllContext(builtInName, FALSE), dialog->m_builtInScriptContext);
        EXPECT_EQ(dialog->FindScriptDllContext(builtInName, TRUE), dialog->m_internalScriptContext);
    }
    EXPECT_TRUE(dialog->m_globalScripts.empty());

    ComPtr<CGlobalScriptContext> overlay;
    ASSERT_EQ(CreateGlobalScriptContext(overlay.GetAddressOf()), S_OK);
    dialog->m_globalScripts[u"overlay"] = overlay;
    EXPECT_EQ(dialog->FindScriptDllContext(u"overlay", FALSE), overlay);
    EXPECT_EQ(dialog->FindScriptDllContext(u"Overlay", FALSE), nullptr);  // names compare exactly
    EXPECT_EQ(dialog->m_globalScripts.size(), 1u);

    const ComPtr<CGlobalScriptContext> made = dialog->FindScriptDllContext(u"Overlay", TRUE);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, overlay);
    EXPECT_EQ(dialog->m_globalScripts.at(u"Overlay"), made);
    EXPECT_EQ(made->PropertyBag().Get(), bag.Get());
    EXPECT_EQ(made->ScriptWindow().m_groupName, u"Overlay");
    EXPECT_EQ(dialog->FindScriptDllContext(u"Overlay", TRUE), made);
    EXPECT_EQ(dialog->m_globalScripts.size(), 2u);
}

TEST(MainDialogScriptMembersPlainTest, ADialogBuiltFromItsMembersOnlyHasNoneAndTearsDown) {
    auto dialog = std::make_unique<CHaldorDlg>();
    EXPECT_EQ(dialog->m_tobiiCallback, nullptr);
    EXPECT_EQ(dialog->m_builtInScriptContext, nullptr);
    EXPECT_EQ(dialog->m_internalScriptContext, nullptr);
    dialog.reset();
}

}  // namespace
