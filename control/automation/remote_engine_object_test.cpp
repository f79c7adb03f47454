#include "control/automation/remote_engine_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control/automation/dispatch_call_test_support.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_type_library.h"
#include "engines/render/render_test_support.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/com_test_objects.h"
#include "platform/com/task_mem.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/ipc/memory_file.h"

namespace {

using haldor::testing::CallDispatch;
using haldor::testing::IntegerVariant;
using haldor::testing::TextOf;
using haldor::testing::TextVariant;

class RemoteEngineObjectTest : public haldor::render::testing::RenderEngineTest {
protected:
    ComPtr<IDispatch> Remote(IUnknown* object) {
        ComPtr<IDispatch> remote = MakeRemoteEngineObject(object);
        EXPECT_TRUE(remote);
        return remote;
    }
    std::u16string Value(IRenderObject& object, const WCHAR* path) {
        BSTR text = nullptr;
        EXPECT_EQ(object.GetText(path, &text), S_OK);
        std::u16string value(text, SysStringLen(text));
        SysFreeString(text);
        return value;
    }
};

TEST_F(RemoteEngineObjectTest, ValuesAreReadAndWrittenByPath) {
    ComPtr<IRenderObject> object = Create(u"<object id=\"w\" type=\"scene\"/>");
    ComPtr<IDispatch> remote = Remote(object.Get());
    auto set = CallDispatch(*remote, kDispidEngineSetValue, DISPATCH_METHOD,
                            {TextVariant(u"audio\\level"), TextVariant(u"0.25")});
    ASSERT_EQ(set.hr, S_OK);
    EXPECT_EQ(Value(*object, u"audio\\level"), u"0.25");

    auto got = CallDispatch(*remote, kDispidEngineGetValue, DISPATCH_METHOD,
                            {TextVariant(u"audio\\level")});
    ASSERT_EQ(got.hr, S_OK);
    EXPECT_EQ(TextOf(got.value), u"0.25");
    VariantClear(&got.value);

    // The engine's own failures come back as they are.
    got = CallDispatch(*remote, kDispidEngineGetValue, DISPATCH_METHOD, {TextVariant(u"no\\such")});
    EXPECT_TRUE(FAILED(got.hr));
    EXPECT_EQ(got.value.vt, VT_EMPTY);
}

TEST_F(RemoteEngineObjectTest, AWrongArgumentTypeCallsNothing) {
    ComPtr<IRenderObject> object = Create(u"<object id=\"w\" type=\"scene\"/>");
    ASSERT_EQ(object->SetText(u"audio\\level", u"0.5"), S_OK);
    ComPtr<IDispatch> remote = Remote(object.Get());
    auto set = CallDispatch(*remote, kDispidEngineSetValue, DISPATCH_METHOD,
                            {TextVariant(u"audio\\level"), IntegerVariant(1)});
    EXPECT_EQ(set.hr, E_INVALIDARG);
    EXPECT_EQ(Value(*object, u"audio\\level"), u"0.5");
    EXPECT_EQ(CallDispatch(*remote, kDispidEngineSetValue, DISPATCH_METHOD,
                           {TextVariant(u"audio\\level")})
                  .hr,
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(CallDispatch(*remote, 99, DISPATCH_METHOD, {}).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(RemoteEngineObjectTest, PartsAreFoundByNameAndGetTheirOwnFace) {
    ComPtr<IRenderObject> source = Create(u"<object id=\"v\" type=\"video\"/>");
    ComPtr<IRenderObject> clock = Create(u"<object id=\"c\" type=\"scene\"/>");
    ASSERT_EQ(source->AttachObject(u"Graph:Clock", 0, clock.Get()), S_OK);
    ComPtr<IDispatch> remote = Remote(source.Get());
    auto found = CallDispatch(*remote, kDispidEngineFindPart, DISPATCH_METHOD,
                              {TextVariant(u"Graph:Clock")});
    ASSERT_EQ(found.hr, S_OK);
    ASSERT_EQ(found.value.vt, VT_UNKNOWN);
    EXPECT_EQ(found.value.punkVal, static_cast<IUnknown*>(clock.Get()));
    EXPECT_TRUE(MakeRemoteEngineObject(found.value.punkVal));
    VariantClear(&found.value);
    EXPECT_EQ(
        CallDispatch(*remote, kDispidEngineFindPart, DISPATCH_METHOD, {TextVariant(u"missing")}).hr,
        E_FAIL);
}

TEST_F(RemoteEngineObjectTest, TheGrabbedPictureTravelsAsASealedFileHoldingTheWholeBlock) {
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (std::size_t index = 0; index < pixels.size(); ++index) {
        pixels[index] = 0xFF000000u | static_cast<std::uint32_t>(index * 0x010203);
    }
    ComPtr<IRenderObject> bitmap = CreateBitmap(u"b", kWidth, kHeight, pixels);
    BYTE* direct = nullptr;
    ASSERT_EQ(bitmap->GrabPicture(&direct), S_OK);
    const TaskMemBlock directBlock(direct);
    const std::size_t length = sizeof(BITMAPINFOHEADER) + kWidth * kHeight * 4;

    ComPtr<IDispatch> remote = Remote(bitmap.Get());
    auto grabbed = CallDispatch(*remote, kDispidEngineGrabPicture, DISPATCH_METHOD, {});
    ASSERT_EQ(grabbed.hr, S_OK);
    ASSERT_EQ(grabbed.value.vt, VT_UNKNOWN);
    ComPtr<IPassedDescriptor> descriptor;
    ASSERT_EQ(grabbed.value.punkVal->QueryInterface(
                  uuidof<IPassedDescriptor>(), reinterpret_cast<void**>(descriptor.GetAddressOf())),
              S_OK);
    VariantClear(&grabbed.value);
    std::vector<BYTE> block;
    ASSERT_EQ(haldor::ipc::ReadSealedMemoryFile(descriptor->Descriptor(), length, block), S_OK);
    ASSERT_EQ(block.size(), length);
    EXPECT_EQ(std::memcmp(block.data(), directBlock.get(), length), 0);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, block.data(), sizeof(header));
    EXPECT_EQ(header.biWidth, kWidth);
    EXPECT_EQ(header.biHeight, -kHeight);
}

TEST_F(RemoteEngineObjectTest, OnlyEngineObjectsGetAFaceAndItIsTheTypeLibrarysInterface) {
    ComPtr<ICounter> other(new CounterObject());
    EXPECT_FALSE(MakeRemoteEngineObject(other.Get()));
    EXPECT_FALSE(MakeRemoteEngineObject(nullptr));

    ComPtr<IDispatch> remote = Remote(engine.Get());
    ComPtr<IUnknown> face;
    EXPECT_EQ(remote->QueryInterface(IID_IHaldorEngineObject,
                                     reinterpret_cast<void**>(face.GetAddressOf())),
              S_OK);
    // The render engine has values but neither parts nor a picture of its own.
    EXPECT_EQ(CallDispatch(*remote, kDispidEngineGrabPicture, DISPATCH_METHOD, {}).hr, E_NOTIMPL);
    auto error =
        CallDispatch(*remote, kDispidEngineGetValue, DISPATCH_METHOD, {TextVariant(u"error")});
    EXPECT_EQ(error.hr, S_OK);
    VariantClear(&error.value);

    const TypeLibraryInterface* type = FindInterface(HaldorTypeLibrary(), IID_IHaldorEngineObject);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, &HaldorEngineObjectType());
    const WCHAR* names[] = {u"grabpicture"};
    DISPID id = 0;
    EXPECT_EQ(remote->GetIDsOfNames(GUID_NULL, const_cast<LPOLESTR*>(names), 1, 0, &id), S_OK);
    EXPECT_EQ(id, kDispidEngineGrabPicture);
}

}  // namespace
