// For the tests of the main dialog's window messages, shortcuts and menu commands: the dialog
// as start-up constructs it, with a window whose initialisation only loads the menu bar (no
// engines), and the commands it is asked to run noted instead of run. Test code only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/menus.h"
#include "platform/ui/ui_testing.h"

class HandlerDialog : public CHaldorDlg {
public:
    HandlerDialog(DWORD optionWord, const WCHAR* customChannel, HRESULT* result)
        : CHaldorDlg(nullptr, nullptr, optionWord, customChannel, result, nullptr) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_menuBar = LoadMenuW(nullptr, MAKEINTRESOURCEW(kMainMenuResource));
        return TRUE;
    }

    struct Call {
        std::u16string name;
        bool hasArgument;
        std::u16string argument;
        UINT level;
    };
    HRESULT CallFunction(const WCHAR* name, const WCHAR* argument, UINT level) override {
        calls.push_back({name, argument != nullptr, argument != nullptr ? argument : u"", level});
        return runCalls ? CHaldorDlg::CallFunction(name, argument, level) : S_OK;
    }
    HRESULT SetProperty(const WCHAR* key, const WCHAR* value, UINT level) override {
        if (std::u16string_view(key) == u"client") {
            clientValues.emplace_back(value);
        }
        return CHaldorDlg::SetProperty(key, value, level);
    }

    std::vector<Call> calls;
    // The calls are also run, for a test that follows one to its effect.
    bool runCalls = false;
    std::vector<std::u16string> clientValues;
};

class HandlersTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        RegisterHaldorDialogTemplates();
        haldor::ui::testing::PumpUntilIdle();
    }
    void TearDown() override {
        haldor::mfc::testing::ClearModalSteps();
        dialogs.clear();
        haldor::ui::testing::PumpUntilIdle();
        MainDialogTest::TearDown();
    }

    // A dialog with its window; kept until the test ends.
    HandlerDialog& Make(DWORD optionWord = kInitialOptionWord | kOptionNoRegistry,
                        const WCHAR* customChannel = nullptr) {
        result = kUntouched;
        dialogs.push_back(std::make_unique<HandlerDialog>(optionWord, customChannel, &result));
        EXPECT_EQ(result, kUntouched);
        HandlerDialog& dialog = *dialogs.back();
        EXPECT_TRUE(dialog.Create(kMainDialogTemplate, nullptr));
        return dialog;
    }

    std::vector<std::unique_ptr<HandlerDialog>> dialogs;
};
