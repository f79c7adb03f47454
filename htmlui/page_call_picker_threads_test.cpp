// A picker a page opens from a browser thread, while that page's dialog is closed and its
// opener tries to free it on the window thread, and other browser threads keep calling: the
// dialog stays until the picker's loop has left, and nothing races.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "htmlui/html_dialog_template.h"
#include "htmlui/page_call.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_window_state.h"
#include "htmlui/page_dialog_test_support.h"
#include "platform/com/variant.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"

namespace {

constexpr HRESULT kPickerBusy = HRESULT_FROM_WIN32(ERROR_BUSY);

// Calls `function` of `dialog` as a page's call from a browser thread would; its status.
HRESULT CallFromBrowserThread(CControlHtmlDlg& dialog, HRESULT (*function)(PageCall&),
                              std::vector<CString> texts) {
    std::vector<VARIANT> arguments(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        VariantInit(&arguments[i]);
        arguments[i].vt = VT_BSTR;
        arguments[i].bstrVal = SysAllocString(texts[i].GetString());
    }
    VARIANT result;
    VariantInit(&result);
    const CString frame(u"side");
    const CString address(u"html:dialog.html");
    PageCall call(dialog, arguments.data(), static_cast<LONG>(arguments.size()), frame, 0, address,
                  &result);
    const HRESULT hr = function(call);
    VariantClear(&result);
    for (VARIANT& argument : arguments) {
        VariantClear(&argument);
    }
    return hr;
}

class PickerThreadsTest : public page_dialog_testing::PageDialogTest {};

TEST_F(PickerThreadsTest, ADialogClosedInsideItsPickerLivesUntilThePickerEnds) {
    dialog->m_ownedDialog = std::make_unique<CControlHtmlDlg>(dialog.get());
    CControlHtmlDlg& child = *dialog->m_ownedDialog;
    child.m_mainDialog = &mainDialog();
    ASSERT_TRUE(child.Create(kControlHtmlDlgTemplate, dialog.get()));

    std::atomic<bool> pickerUp{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> stop{false};
    haldor::ui::testing::ScriptFileDialogAnswer({true, {u"/clips/a.mp4"}}, [&] {
        pickerUp = true;
        // The window thread closes the dialog and tries to free it meanwhile.
        while (!closed) {
            std::this_thread::yield();
        }
    });

    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back([&child, &stop] {
            while (!stop) {
                CallFromBrowserThread(child, GetWindowPos, {});
                CallFromBrowserThread(child, PinDialog, {u"1"});
                CallFromBrowserThread(child, SetDialogResult, {u"r"});
                CallFromBrowserThread(child, WindowSubscribeMsg, {u"5"});
                CallFromBrowserThread(child, GetHWND, {});
                CallFromBrowserThread(child, SaveScenes, {});
            }
        });
    }
    HRESULT pickerStatus = E_FAIL;
    std::thread picker([&] {
        pickerStatus = CallFromBrowserThread(
            child, [](PageCall& call) { return RunPicker(call, PickerKind::kOpen); }, {});
    });

    ASSERT_TRUE(haldor::ui::testing::PumpUntil([&] { return pickerUp.load(); }));
    child.RequestClose();
    EXPECT_TRUE(child.IsInUse());
    EXPECT_EQ(dialog->ReleaseOwnedDialog(), kPickerBusy);
    EXPECT_EQ(dialog->m_ownedDialog.get(), &child);
    closed = true;
    picker.join();
    EXPECT_EQ(pickerStatus, S_OK);
    stop = true;
    for (std::thread& caller : callers) {
        caller.join();
    }
    ASSERT_TRUE(haldor::ui::testing::PumpUntil([&] { return !dialog->m_ownedDialog->IsInUse(); }));
    EXPECT_EQ(dialog->ReleaseOwnedDialog(), S_OK);
    EXPECT_EQ(dialog->m_ownedDialog, nullptr);
}

}  // namespace
