// For the automation object's tests: a dialog that notes the property and command calls it gets
// instead of running them (its window only runs the dialog's own initialisation, no engines), an
// automation object that builds that dialog, and owned BSTRs. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "control/automation/haldor_proxy.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_testing.h"

namespace haldor::testing {

// An owned BSTR; null stays null.
class TestBstr {
public:
    TestBstr(const char16_t* text = nullptr) : m_text(text ? SysAllocString(text) : nullptr) {}
    TestBstr(const TestBstr&) = delete;
    TestBstr& operator=(const TestBstr&) = delete;
    ~TestBstr() { SysFreeString(m_text); }
    operator BSTR() const { return m_text; }
    BSTR* Out() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    std::u16string Text() const {
        return m_text ? std::u16string(m_text, SysStringLen(m_text)) : std::u16string();
    }
    bool IsNull() const { return m_text == nullptr; }

private:
    BSTR m_text;
};

struct NotedCall {
    std::u16string name;
    std::optional<std::u16string> value;  // none for a null text
    UINT level = 0;
    bool operator==(const NotedCall&) const = default;
};

inline std::optional<std::u16string> Noted(const WCHAR* text) {
    return text ? std::optional<std::u16string>(text) : std::nullopt;
}

class NotingDialog : public CHaldorDlg {
public:
    NotingDialog(const WCHAR* registryPath, DWORD optionWord, const WCHAR* customChannel,
                 HRESULT* result, IZorvicScriptDllPropertyBag* bag)
        : CHaldorDlg(nullptr, registryPath, optionWord, customChannel, result, bag) {}

    BOOL OnInitDialog() override { return CDialog::OnInitDialog(); }
    HRESULT GetProperty(const WCHAR* key, BSTR* value, UINT level) override {
        gets.push_back({key, std::nullopt, level});
        *value = SysAllocString(u"answer");
        return S_OK;
    }
    // The dialog's own window writes its client size as it is made; only the other writes are
    // noted.
    HRESULT SetProperty(const WCHAR* key, const WCHAR* value, UINT level) override {
        if (std::u16string_view(key) == u"client") {
            return CHaldorDlg::SetProperty(key, value, level);
        }
        sets.push_back({key, Noted(value), level});
        return S_OK;
    }
    HRESULT CallFunction(const WCHAR* name, const WCHAR* argument, UINT level) override {
        calls.push_back({name, Noted(argument), level});
        return S_OK;
    }

    std::vector<NotedCall> gets;
    std::vector<NotedCall> sets;
    std::vector<NotedCall> calls;
};

// The arguments each dialog construction got.
struct DialogConstruction {
    std::optional<std::u16string> registryPath;
    DWORD optionWord = 0;
    std::optional<std::u16string> customChannel;
    IZorvicScriptDllPropertyBag* bag = nullptr;
};

class NotingProxy : public CHaldorProxy {
public:
    using CHaldorProxy::CHaldorProxy;

    NotingDialog* Noting() const { return static_cast<NotingDialog*>(Dialog()); }

    // What the next construction writes to its out result (success keeps it untouched).
    HRESULT constructionResult = S_OK;
    std::vector<DialogConstruction> constructions;

protected:
    CHaldorDlg* ConstructDialog(const WCHAR* registryPath, DWORD optionWord,
                                const WCHAR* customChannel, HRESULT* result,
                                IZorvicScriptDllPropertyBag* bag) override {
        constructions.push_back({Noted(registryPath), optionWord, Noted(customChannel), bag});
        auto* dialog = new NotingDialog(registryPath, optionWord, customChannel, result, bag);
        if (FAILED(constructionResult)) {
            *result = constructionResult;
        }
        return dialog;
    }
};

// A fresh per-user environment for each test (main_dialog_test_support.h) with the program's
// dialog templates.
class AutomationObjectTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        RegisterHaldorDialogTemplates();
        haldor::ui::testing::PumpUntilIdle();
    }
    void TearDown() override {
        haldor::ui::testing::PumpUntilIdle();
        MainDialogTest::TearDown();
    }

    // A constructed object, as its class object hands it out.
    static ComPtr<NotingProxy> MakeProxy() {
        ComPtr<NotingProxy> proxy(new NotingProxy());
        EXPECT_EQ(proxy->FinalConstruct(), S_OK);
        return proxy;
    }

    static HRESULT Put(CHaldorProxy& proxy, const char16_t* key, const char16_t* value) {
        const TestBstr keyText(key);
        const TestBstr valueText(value);
        return proxy.put_Property(keyText, valueText);
    }
    // The result, and the text read (empty for none).
    static std::pair<HRESULT, std::u16string> Get(CHaldorProxy& proxy, const char16_t* key) {
        const TestBstr keyText(key);
        TestBstr value;
        const HRESULT hr = proxy.get_Property(keyText, value.Out());
        return {hr, value.Text()};
    }
    static HRESULT Call(CHaldorProxy& proxy, const char16_t* name, const char16_t* arguments) {
        const TestBstr nameText(name);
        const TestBstr argumentText(arguments);
        return proxy.CallFunc(nameText, argumentText);
    }
};

}  // namespace haldor::testing
