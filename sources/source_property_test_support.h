// A main dialog with one listed scene and one source whose items show it, for tests of the
// source's property names; the source has no engine objects unless a test gives it some: a
// scripted graph, or a render object that keeps what it is told. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "engines/render/render_engine.h"
#include "items/video_item.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"
#include "sources/scripted_graph_test_support.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

namespace haldor::testing {

// A render object that keeps the values it is given and answers the ones a test puts in; every
// call that changes it is recorded as "operation path=value".
class RecordingRenderObject final : public ComObject<IRenderObject> {
public:
    std::map<std::u16string, LONG> ints;
    std::map<std::u16string, LONGLONG> int64s;
    std::map<std::u16string, std::u16string> texts;
    std::vector<std::string> calls;

    HRESULT GetInt(const WCHAR* path, LONG* value) override {
        const auto found = ints.find(path);
        if (found == ints.end()) {
            return E_INVALIDARG;
        }
        *value = found->second;
        return S_OK;
    }
    HRESULT SetInt(const WCHAR* path, LONG value) override {
        Record("SetInt", path, Utf8ToUtf16(std::to_string(value)));
        ints[path] = value;
        return S_OK;
    }
    HRESULT SetUInt(const WCHAR*, ULONG) override { return S_OK; }
    HRESULT GetInt64(const WCHAR* path, LONGLONG* value) override {
        const auto found = int64s.find(path);
        if (found == int64s.end()) {
            return E_INVALIDARG;
        }
        *value = found->second;
        return S_OK;
    }
    HRESULT SetInt64(const WCHAR*, LONGLONG) override { return S_OK; }
    HRESULT GetText(const WCHAR*, BSTR*) override { return E_INVALIDARG; }
    HRESULT SetText(const WCHAR* path, const WCHAR* text) override {
        Record("SetText", path, text);
        texts[path] = text;
        return S_OK;
    }
    HRESULT GetPair(const WCHAR*, LONG*, LONG*) override { return E_INVALIDARG; }
    HRESULT SetCompanion(IUnknown*) override { return S_OK; }
    HRESULT Update(const WCHAR*, const BYTE*) override { return S_OK; }
    HRESULT GrabPicture(BYTE**) override { return E_NOTIMPL; }
    HRESULT SetObjectProperty(const WCHAR*, LONG, IUnknown*) override { return S_OK; }
    HRESULT FindPart(const WCHAR*, LONG, IUnknown**) override { return E_FAIL; }
    HRESULT AttachObject(const WCHAR*, LONG, IUnknown*) override { return S_OK; }
    HRESULT ShowPropertyPage(const WCHAR*, HWND, LONG) override { return S_FALSE; }

private:
    void Record(const char* operation, const WCHAR* path, const std::u16string& value) {
        calls.push_back(std::string(operation) + " " + Utf16ToUtf8(path) + "=" +
                        Utf16ToUtf8(value));
    }
};

}  // namespace haldor::testing

class SourcePropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        dialog.presentation.placements.push_back(scene);
        ASSERT_EQ(CreateVideoSource(source), S_OK);
        source->owner = &dialog;
    }
    void TearDown() override {
        for (const ComPtr<CVideoPlaceConfig>& listed : dialog.presentation.placements) {
            for (const ComPtr<CVideoItem>& item : listed->items) {
                item->SetSource(nullptr);
            }
        }
        const auto listed = std::move(dialog.presentation.placements);
    }

    // An item of `scene` (the fixture's own by default) that shows `shown` (the fixture's source
    // by default).
    CVideoItem* AddItem(CVideoSource* shown = nullptr, CVideoPlaceConfig* in = nullptr) {
        CVideoPlaceConfig* const target = in != nullptr ? in : scene.Get();
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        target->items.push_back(item);
        item->SetSceneConfig(target);
        item->SetSource(shown != nullptr ? shown : source.Get());
        return item.Get();
    }
    ComPtr<haldor::testing::ScriptedGraph> GiveGraph() {
        ComPtr<haldor::testing::ScriptedGraph> graph(new haldor::testing::ScriptedGraph);
        source->graphObject = graph;
        return graph;
    }
    ComPtr<haldor::testing::RecordingRenderObject> GiveRenderObject() {
        ComPtr<haldor::testing::RecordingRenderObject> object(
            new haldor::testing::RecordingRenderObject);
        source->renderObject = object;
        return object;
    }

    HRESULT Get(const WCHAR* name, std::u16string& value, UINT origin = 255) {
        CString text(u"untouched");
        const HRESULT hr = AccessSourcePropertyNotify(*source, name, text, true, origin);
        value = std::u16string(text.GetString());
        return hr;
    }
    std::u16string Get(const WCHAR* name) {
        std::u16string value;
        EXPECT_EQ(Get(name, value), S_OK) << Narrow(CString(name));
        return value;
    }
    HRESULT Set(const WCHAR* name, const WCHAR* value, UINT origin = 255) {
        return SetSourceProperty(*source, name, value, origin);
    }

    CHaldorDlg dialog;
    ComPtr<CVideoPlaceConfig> scene;
    ComPtr<CVideoSource> source;
};

inline constexpr HRESULT kSourceNameUnknown = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
