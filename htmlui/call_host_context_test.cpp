#include "htmlui/call_host_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host_context.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "htmlui/script_dll_context.h"
#include "items/script_sink_test_support.h"

namespace {

// Keeps what it was called with and answers `answer`.
class RecordingHostContext : public ComObject<IZorvicHostContext> {
public:
    HRESULT Call(const WCHAR* function, const WCHAR* const* arguments, UINT count,
                 IZorvicScriptDllContext* callback) override {
        name = function;
        texts.assign(arguments, arguments + count);
        lastCallback = callback;
        return answer;
    }
    std::u16string name;
    std::vector<std::u16string> texts;
    IZorvicScriptDllContext* lastCallback = nullptr;
    HRESULT answer = S_FALSE;
};

using CallHostContextTest = MainDialogTest;

TEST_F(CallHostContextTest, WithoutAHostContextTheCallIsUnexpected) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    EXPECT_EQ(CallHostContext(*dialog, u"HostThing", nullptr, 0, nullptr), E_UNEXPECTED);
}

TEST_F(CallHostContextTest, TheCallReachesTheHostContextWithItsCallback) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    const ComPtr<RecordingHostContext> host(new RecordingHostContext);
    dialog->SetHostContext(host.Get());
    OpenPage page;
    const WCHAR* texts[] = {u"a", u"b"};

    EXPECT_EQ(CallHostContext(*dialog, u"HostThing", texts, 2, page.sink.Get()), S_FALSE);
    EXPECT_EQ(host->name, u"HostThing");
    EXPECT_EQ(host->texts, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(host->lastCallback, static_cast<IZorvicScriptDllContext*>(page.sink.Get()));
    dialog->ReleaseHostContext();
}

}  // namespace
