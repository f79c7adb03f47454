// A media graph for tests of what the host asks of a source's graph: it answers from parts,
// integers and texts a test gives it, and records every call as "operation argument". Test code
// only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "platform/com/com_ptr.h"
#include "platform/text/convert.h"

namespace haldor::testing {

class ScriptedGraph : public StubMediaGraph {
public:
    std::map<std::u16string, ComPtr<IUnknown>> parts;
    std::map<std::u16string, LONG> ints;
    std::map<std::u16string, std::u16string> texts;
    // What ShowFilterProperties answers by part; VFW_E_NOT_FOUND for others.
    std::map<std::u16string, HRESULT> dialogs;
    LONG audioStreams = 0;
    std::vector<std::string> calls;

    HRESULT GetInt(const WCHAR* path, LONG* value) override {
        Record("GetInt", path);
        const auto found = ints.find(path);
        if (found == ints.end()) {
            return E_INVALIDARG;
        }
        *value = found->second;
        return S_OK;
    }
    HRESULT SetInt(const WCHAR* path, LONG value) override {
        Record("SetInt", std::u16string(path) + u"=" + Utf8ToUtf16(std::to_string(value)));
        ints[path] = value;
        return S_OK;
    }
    HRESULT GetText(const WCHAR* path, BSTR* text) override {
        Record("GetText", path);
        const auto found = texts.find(path);
        if (found == texts.end()) {
            return E_INVALIDARG;
        }
        *text = SysAllocString(found->second.c_str());
        return S_OK;
    }
    HRESULT SetText(const WCHAR* path, const WCHAR* text) override {
        Record("SetText", std::u16string(path) + u"=" + text);
        texts[path] = text;
        return S_OK;
    }
    HRESULT ReloadConfiguration(const WCHAR* configuration) override {
        Record("ReloadConfiguration", configuration != nullptr ? configuration : u"<loaded>");
        return S_OK;
    }
    HRESULT GetAudioStreamCount(LONG* count) override {
        Record("GetAudioStreamCount", u"");
        *count = audioStreams;
        return S_OK;
    }
    HRESULT FindPart(const WCHAR* name, LONG, IUnknown** part) override {
        Record("FindPart", name);
        *part = nullptr;
        const auto found = parts.find(name);
        if (found == parts.end()) {
            return VFW_E_NOT_FOUND;
        }
        *part = ComPtr<IUnknown>(found->second).Detach();
        return S_OK;
    }
    HRESULT ShowFilterProperties(const WCHAR* part, HWND, LONG) override {
        Record("ShowFilterProperties", part);
        const auto found = dialogs.find(part);
        return found == dialogs.end() ? VFW_E_NOT_FOUND : found->second;
    }

    // The calls whose operation is `operation`, as their arguments.
    std::vector<std::string> CallsOf(const std::string& operation) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.starts_with(operation + " ")) {
                found.push_back(call.substr(operation.size() + 1));
            }
        }
        return found;
    }

private:
    void Record(const char* operation, const std::u16string& argument) {
        calls.push_back(std::string(operation) + " " + Utf16ToUtf8(argument));
    }
};

}  // namespace haldor::testing
