// Every operation of the engine and of its objects, each with the arguments it refuses and one
// it takes: what the host may rely on whatever it passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engines/render/reference_clock.h"
#include "engines/render/render_test_support.h"
#include "platform/com/task_mem.h"

namespace haldor::render::testing {
namespace {

using RenderOperationsTest = RenderEngineTest;

struct OperationCase {
    const char* name;
    std::function<HRESULT()> call;
    HRESULT expected;
};

void RunCases(const std::vector<OperationCase>& cases) {
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST_F(RenderOperationsTest, EngineOperations) {
    LONG value = 0;
    BSTR text = nullptr;
    ComPtr<IRenderObject> made;
    RunCases({
        {"GetIntProperty, no name", [&] { return engine->GetIntProperty(nullptr, &value); },
         E_POINTER},
        {"GetIntProperty, no out", [&] { return engine->GetIntProperty(u"swgfx", nullptr); },
         E_POINTER},
        {"GetIntProperty swgfx", [&] { return engine->GetIntProperty(u"swgfx", &value); }, S_OK},
        {"SetBoolProperty, no name", [&] { return engine->SetBoolProperty(nullptr, 1); },
         E_POINTER},
        {"SetBoolProperty", [&] { return engine->SetBoolProperty(u"slicrossfire", 1); }, S_OK},
        {"SetInt64Property, no name", [&] { return engine->SetInt64Property(nullptr, 1); },
         E_POINTER},
        {"SetInt64Property adapter", [&] { return engine->SetInt64Property(u"adapter", 7); }, S_OK},
        {"GetTextProperty, no out", [&] { return engine->GetTextProperty(u"error", nullptr); },
         E_POINTER},
        {"GetTextProperty error",
         [&] {
             const HRESULT hr = engine->GetTextProperty(u"error", &text);
             SysFreeString(text);
             return hr;
         },
         S_OK},
        {"SetTextProperty, no name", [&] { return engine->SetTextProperty(nullptr, u"x"); },
         E_POINTER},
        {"SetTextProperty, null text removes",
         [&] { return engine->SetTextProperty(u"objtype\\screen\\magfilter", nullptr); }, S_OK},
        {"SetPairProperty, no name", [&] { return engine->SetPairProperty(nullptr, 1, 2); },
         E_POINTER},
        {"SetPairProperty", [&] { return engine->SetPairProperty(u"objtype\\tobii\\pos", 1, 2); },
         S_OK},
        {"Initialize", [&] { return engine->Initialize(nullptr); }, S_OK},
        {"CreateObject, no out",
         [&] {
             return engine->CreateObject(u"<object id=\"a\" type=\"scene\"/>", nullptr, nullptr);
         },
         E_POINTER},
        {"CreateObject",
         [&] {
             return engine->CreateObject(u"<object id=\"a\" type=\"scene\"/>", nullptr,
                                         made.ReleaseAndGetAddressOf());
         },
         S_OK},
        {"ResetDevice", [&] { return engine->ResetDevice(nullptr); }, S_OK},
        {"SetFrameTime", [&] { return engine->SetFrameTime(333333); }, S_OK},
        {"RenderFrame", [&] { return engine->RenderFrame(0); }, S_OK},
    });
    EXPECT_EQ(hooks->PairProperty(u"objtype\\tobii\\pos"), std::make_pair(LONG{1}, LONG{2}));
    EXPECT_EQ(hooks->Int64Property(u"adapter"), LONGLONG{7});
    EXPECT_EQ(hooks->FramePeriod(), 333333);
    ComPtr<IReferenceClock> clock;
    EXPECT_EQ(engine.As(&clock), S_OK) << "the engine is the time base";
}

TEST_F(RenderOperationsTest, ObjectOperations) {
    ComPtr<IRenderObject> object = Create(
        u"<object id=\"s\" type=\"scene\"><bitmapinfoheader biWidth=\"8\" biHeight=\"4\" "
        u"/></object>");
    ComPtr<IRenderObject> other = Create(u"<object id=\"o\" type=\"scene\"/>");
    LONG first = 0;
    LONG second = 0;
    LONGLONG counter = 0;
    BSTR text = nullptr;
    BYTE* block = nullptr;
    ComPtr<IUnknown> part;
    RunCases({
        {"SetInt, no path", [&] { return object->SetInt(nullptr, 1); }, E_POINTER},
        {"SetInt clear", [&] { return object->SetBoolProperty(u"clear", 1); }, S_OK},
        {"GetInt64, no out", [&] { return object->GetInt64(u"stats\\frames", nullptr); },
         E_POINTER},
        {"GetInt64 frames", [&] { return object->GetInt64(u"stats\\frames", &counter); }, S_OK},
        {"GetInt64 presented", [&] { return object->GetInt64(u"stats\\framespresent", &counter); },
         S_OK},
        {"GetText, no out", [&] { return object->GetText(u"opt", nullptr); }, E_POINTER},
        {"SetText, no path", [&] { return object->SetText(nullptr, u"x"); }, E_POINTER},
        {"SetText opt", [&] { return object->SetText(u"opt", u"header"); }, S_OK},
        {"GetText opt",
         [&] {
             const HRESULT hr = object->GetText(u"opt", &text);
             const bool same = text != nullptr && std::u16string(text) == u"header";
             SysFreeString(text);
             return same ? hr : E_UNEXPECTED;
         },
         S_OK},
        {"SetText objects, not XML", [&] { return object->SetText(u"objects", u"<object"); },
         E_INVALIDARG},
        {"SetText objects",
         [&] { return object->SetText(u"objects", u"<object><object id=\"o\" /></object>"); },
         S_OK},
        {"GetPair, no out", [&] { return object->GetPair(u"NativeSize", nullptr, &second); },
         E_POINTER},
        {"GetPair NativeSize", [&] { return object->GetPair(u"NativeSize", &first, &second); },
         S_OK},
        {"Update, no description", [&] { return object->Update(nullptr, nullptr); }, E_POINTER},
        {"Update, not an object", [&] { return object->Update(u"<scene/>", nullptr); },
         E_INVALIDARG},
        {"GrabPicture, no out", [&] { return object->GrabPicture(nullptr); }, E_POINTER},
        {"GrabPicture",
         [&] {
             const HRESULT hr = object->GrabPicture(&block);
             CoTaskMemFree(block);
             return hr;
         },
         S_OK},
        {"SetObjectProperty, no name",
         [&] { return object->SetObjectProperty(nullptr, 0, other.Get()); }, E_POINTER},
        {"SetObjectProperty remixremover",
         [&] { return object->SetObjectProperty(u"remixremover", 0, other.Get()); }, S_OK},
        {"AttachObject, no name", [&] { return object->AttachObject(nullptr, 0, other.Get()); },
         E_POINTER},
        {"AttachObject Graph:Clock",
         [&] { return object->AttachObject(u"Graph:Clock", 0, other.Get()); }, S_OK},
        {"FindPart, no out", [&] { return object->FindPart(u"Graph:Clock", 0, nullptr); },
         E_POINTER},
        {"FindPart, none",
         [&] {
             return object->FindPart(u"video_isolation_graph", 0, part.ReleaseAndGetAddressOf());
         },
         E_FAIL},
        {"FindPart attached",
         [&] { return object->FindPart(u"Graph:Clock", 0, part.ReleaseAndGetAddressOf()); }, S_OK},
        {"ShowPropertyPage", [&] { return object->ShowPropertyPage(u"page", nullptr, 0); },
         S_FALSE},
    });
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(LONG{8}, LONG{4}));
    EXPECT_EQ(part.Get(), static_cast<IUnknown*>(other.Get()));
    part.Reset();
    object->AttachObject(u"Graph:Clock", 0, nullptr);
    object->SetObjectProperty(u"remixremover", 0, nullptr);
}

}  // namespace
}  // namespace haldor::render::testing
