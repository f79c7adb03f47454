#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlui/html_dialog_script_slot.h"
#include "htmlui/script_dll_ctx_frame.h"
#include "items/script_sink_test_support.h"
#include "platform/kernel/wait.h"

namespace {

bool BreakEventSignalled(CZorvicScriptDllCtx* context) {
    UINT_PTR event = 0;
    context->IsValid(&event);
    return WaitForSingleObject(reinterpret_cast<HANDLE>(event), 0) == WAIT_OBJECT_0;
}

TEST(HtmlDialogScriptSlotTest, TheWindowsBrowserServesTheFirstPagesContext) {
    HtmlDialogScriptSlot slot;
    EXPECT_FALSE(slot.Current());

    const ComPtr<RecordingBrowser> browser(new RecordingBrowser);
    slot.Attach(browser.Get());
    const ComPtr<CZorvicScriptDllCtx> context = slot.Current();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->QueryConnection(), S_OK);
    EXPECT_EQ(context->Callback(u"Done", nullptr, 0), S_OK);
    EXPECT_EQ(browser->scripts, std::vector<std::u16string>{u"OnDllDone();"});
}

TEST(HtmlDialogScriptSlotTest, ALatePlugInAnswerNeverReachesTheNextPage) {
    HtmlDialogScriptSlot slot;
    const ComPtr<RecordingBrowser> browser(new RecordingBrowser);
    slot.Attach(browser.Get());
    const ComPtr<CZorvicScriptDllCtx> firstPage = slot.Current();
    const ComPtr<CZorvicScriptDllCtx2> plugIn(new CZorvicScriptDllCtx2);
    plugIn->SetTarget(firstPage.Get(), u"panel");

    slot.StartPage();
    const ComPtr<CZorvicScriptDllCtx> secondPage = slot.Current();
    ASSERT_TRUE(secondPage);
    EXPECT_NE(secondPage.Get(), firstPage.Get());
    EXPECT_TRUE(BreakEventSignalled(firstPage.Get()));
    EXPECT_FALSE(BreakEventSignalled(secondPage.Get()));
    EXPECT_EQ(plugIn->Callback(u"Late", nullptr, 0), RPC_E_DISCONNECTED);
    EXPECT_TRUE(browser->runs.empty());
    EXPECT_EQ(secondPage->RunScriptInFrame(u"fresh();", u"panel"), S_OK);
    EXPECT_EQ(browser->runs, (std::vector<ScriptRun>{{u"fresh();", u"panel"}}));
}

TEST(HtmlDialogScriptSlotTest, AContextSetByHandGetsTheBrowserAndNoneEmptiesTheSlot) {
    HtmlDialogScriptSlot slot;
    const ComPtr<RecordingBrowser> browser(new RecordingBrowser);
    slot.Attach(browser.Get());
    const ComPtr<CZorvicScriptDllCtx> own(new CZorvicScriptDllCtx);
    slot.SetScriptContext(own.Get());
    EXPECT_EQ(slot.Current().Get(), own.Get());
    EXPECT_EQ(own->QueryConnection(), S_OK);

    slot.SetScriptContext(nullptr);
    EXPECT_FALSE(slot.Current());
    EXPECT_EQ(own->QueryConnection(), RPC_E_DISCONNECTED);
}

TEST(HtmlDialogScriptSlotTest, TheGoneWindowCutsItsPageOffAndLetsTheBrowserGo) {
    HtmlDialogScriptSlot slot;
    const ComPtr<RecordingBrowser> browser(new RecordingBrowser);
    slot.Attach(browser.Get());
    const ComPtr<CZorvicScriptDllCtx> page = slot.Current();

    slot.Detach();
    EXPECT_FALSE(slot.Current());
    EXPECT_EQ(page->QueryConnection(), RPC_E_DISCONNECTED);
    EXPECT_TRUE(BreakEventSignalled(page.Get()));
    // Only the test and nothing of the slot or its contexts still holds the browser.
    browser->AddRef();
    EXPECT_EQ(browser->Release(), 1u);
    // A page that starts after the window went has no browser to call into.
    slot.StartPage();
    EXPECT_EQ(slot.Current()->QueryConnection(), RPC_E_DISCONNECTED);
}

}  // namespace
