#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/script_dll_property_bag.h"
#include "control/plugins/global_script_context.h"
#include "htmlui/control_html_dlg.h"
#include "platform/com/com_ptr.h"

namespace {

// Stands for a context with plug-ins loaded: answers as told and counts the calls offered.
class AnsweringScriptContext : public CGlobalScriptContext {
public:
    explicit AnsweringScriptContext(INT answer) : m_answer(answer) {}
    INT CallPlugins(IZorvicScriptDllContext*, BSTR, BSTR*, UINT, BSTR*) override {
        ++calls;
        return m_answer;
    }
    int calls = 0;

private:
    INT m_answer;
};

class MainDialogScriptPluginsTest : public MainDialogTest {};

TEST_F(MainDialogScriptPluginsTest, EveryLookupCopiesThePluginPolicyIntoTheContext) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    const ComPtr<CGlobalScriptContext> clock = dialog->FindScriptDllContext(u"Clock", TRUE);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->AllowUnsigned(), 0);

    {
        CAutoLock lock(&dialog->m_scriptLock);
        dialog->m_allowUnsignedPlugins = 1;
        dialog->m_pluginFolder = u"/opt/plugins";
    }
    for (const auto& [name, create] :
         {std::pair<const WCHAR*, BOOL>{u"Clock", FALSE}, {nullptr, FALSE}, {u"", TRUE}}) {
        const ComPtr<CGlobalScriptContext> context = dialog->FindScriptDllContext(name, create);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->AllowUnsigned(), 1);
        EXPECT_EQ(context->PluginFolder(), u"/opt/plugins");
    }
    EXPECT_EQ(dialog->m_builtInScriptContext->AllowUnsigned(), 1);
    EXPECT_EQ(dialog->m_internalScriptContext->AllowUnsigned(), 1);
    EXPECT_EQ(dialog->FindScriptDllContext(u"clock", FALSE), nullptr);
}

TEST_F(MainDialogScriptPluginsTest, ACustomContextIsFreeStanding) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    const ComPtr<CGlobalScriptContext> custom = dialog->CreateCustomDllContext();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ScriptWindow().m_groupName, u"CustomDll");
    EXPECT_EQ(custom->PropertyBag().Get(), dialog->m_scriptPropertyBag.Get());
    EXPECT_TRUE(dialog->m_globalScripts.empty());
    EXPECT_NE(dialog->CreateCustomDllContext(), custom);
}

TEST_F(MainDialogScriptPluginsTest,
       TheInternalPluginsAreAskedOnlyWhenAskedForAndTheBuiltInDeclined) {
    const struct {
        INT builtInAnswer;
        BOOL tryInternal;
        INT answer;
        int internalCalls;
    } cases[] = {
        {0, FALSE, 0, 0},
        {0, TRUE, 7, 1},
        {5, TRUE, 5, 0},
        {5, FALSE, 5, 0},
    };
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    for (const auto& c : cases) {
        const ComPtr<AnsweringScriptContext> builtIn(new AnsweringScriptContext(c.builtInAnswer));
        const ComPtr<AnsweringScriptContext> internal(new AnsweringScriptContext(7));
        dialog->m_builtInScriptContext = builtIn;
        dialog->m_internalScriptContext = internal;
        EXPECT_EQ(
            dialog->CallScriptPluginFunction(nullptr, nullptr, nullptr, 0, nullptr, c.tryInternal),
            c.answer);
        EXPECT_EQ(builtIn->calls, 1);
        EXPECT_EQ(internal->calls, c.internalCalls);
    }
    dialog->m_builtInScriptContext = nullptr;
    dialog->m_internalScriptContext = nullptr;
    EXPECT_EQ(dialog->CallScriptPluginFunction(nullptr, nullptr, nullptr, 0, nullptr, TRUE), 0);
}

TEST_F(MainDialogScriptPluginsTest, AVersionOfALibraryThatIsNotThereIsALoadError) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    {
        CAutoLock lock(&dialog->m_scriptLock);
        dialog->m_pluginFolder = CString(folder_.path().u16string());
    }
    CString text;
    EXPECT_FALSE(dialog->GetDllVersion(&text, u"missing.dll"));
    EXPECT_EQ(text, u"load error 126");
}

}  // namespace
