// Test support for event sinks: a browser that records the scripts it is asked to run, frame by
// frame, and a page's script context holding it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/browser/browser_defaults.h"
#include "htmlui/script_dll_ctx.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_test_objects.h"
#include "platform/text/bstr.h"

struct ScriptRun {
    std::u16string script;
    std::u16string frame;
    bool operator==(const ScriptRun&) const = default;
};

// One message of input forwarded to a page.
struct InputRun {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Runs nothing: records every ExecuteScriptInFrame (in `runs`), ExecuteScript (in `scripts`)
// and SendInput (in `inputs`) and answers `answer`; `onScript`, when set, runs inside a framed
// call, as a page reacting at once would. Every other operation is refused.
class RecordingBrowser final : public CefBrowserDefaults {
public:
    std::vector<ScriptRun> runs;
    std::vector<std::u16string> scripts;
    std::vector<InputRun> inputs;
    HRESULT answer = S_OK;
    std::function<void(const ScriptRun&)> onScript;

    // The input of one message, in order.
    std::vector<InputRun> InputsOf(UINT message) const {
        std::vector<InputRun> found;
        for (const InputRun& input : inputs) {
            if (input.message == message) {
                found.push_back(input);
            }
        }
        return found;
    }

    // The scripts run whole (ExecuteScript) that begin with `prefix`, in order: a page also
    // hears of its volume whenever its source's sound changes.
    std::vector<std::u16string> ScriptsStartingWith(std::u16string_view prefix) const {
        std::vector<std::u16string> found;
        for (const std::u16string& script : scripts) {
            if (script.starts_with(prefix)) {
                found.push_back(script);
            }
        }
        return found;
    }

    HRESULT ExecuteScriptInFrame(BSTR script, BSTR frame) override {
        runs.push_back(ScriptRun{Text(script), Text(frame)});
        if (onScript) {
            onScript(runs.back());
        }
        return answer;
    }

    HRESULT SendInput(DWORD, UINT message, WPARAM wParam, LPARAM lParam, LONG) override {
        inputs.push_back(InputRun{message, wParam, lParam});
        return answer;
    }
    HRESULT ExecuteScript(BSTR script) override {
        scripts.push_back(Text(script));
        return answer;
    }

private:
    static std::u16string Text(BSTR text) { return std::u16string(text, SysStringLen(text)); }
};

// A page that is open: its script context with a recording browser.
struct OpenPage {
    ComPtr<RecordingBrowser> browser{new RecordingBrowser};
    ComPtr<CZorvicScriptDllCtx> sink{new CZorvicScriptDllCtx};

    OpenPage() { sink->SetBrowser(browser.Get()); }
    // The page closes: its context no longer has a browser.
    void Close() { sink->SetBrowser(nullptr); }
};

// A page context answers two interfaces; its count is read through the one it answers pages with.
inline ULONG RefCount(CZorvicScriptDllCtx* context) {
    return RefCount(static_cast<IZorvicScriptDllContext*>(context));
}
