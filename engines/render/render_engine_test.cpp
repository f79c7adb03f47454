#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engines/render/picture_copy.h"
#include "engines/render/render_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/task_mem.h"
#include "platform/gdi/bitmap_layout.h"

namespace haldor::render::testing {
namespace {

using EngineOperationsTest = RenderEngineTest;

constexpr HRESULT kNameNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

std::u16string Text(BSTR text) {
    std::u16string value(text, SysStringLen(text));
    SysFreeString(text);
    return value;
}

TEST_F(EngineOperationsTest, RefusesDescriptionsItCannotBuild) {
    struct Case {
        const WCHAR* xml;
        HRESULT expected;
    };
    const Case cases[] = {
        {nullptr, E_POINTER},
        {u"", E_INVALIDARG},
        {u"<object id=\"a\" type=\"scene\"", E_INVALIDARG},     // not well-formed
        {u"<object id=\"a\" type=\"teapot\"/>", E_INVALIDARG},  // wrong type
        {u"<object type=\"scene\"/>", E_INVALIDARG},            // missing id
        {u"<scene id=\"a\" type=\"scene\"/>", E_INVALIDARG},    // not an object
    };
    for (const Case& c : cases) {
        ComPtr<IRenderObject> object;
        EXPECT_EQ(engine->CreateObject(c.xml, nullptr, object.ReleaseAndGetAddressOf()),
                  c.expected);
        EXPECT_FALSE(object);
    }
    EXPECT_EQ(engine->CreateObject(u"<object id=\"a\" type=\"scene\"/>", nullptr, nullptr),
              E_POINTER);
    // A picture whose header asks for more bytes than its buffer holds.
    const auto pixels = Solid(4, 4, 0xFFFFFFFF);
    ComPtr<IRenderObject> picture;
    EXPECT_EQ(engine->CreateObject(u"<object id=\"p\" type=\"bitmap\"><bitmapinfoheader "
                                   u"biWidth=\"8\" biHeight=\"-8\" biBitCount=\"32\" "
                                   u"biSizeImage=\"64\"/></object>",
                                   reinterpret_cast<const BYTE*>(pixels.data()),
                                   picture.ReleaseAndGetAddressOf()),
              E_INVALIDARG);
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), std::size(cases) + 1);
}

TEST_F(EngineOperationsTest, TheLastReleaseRemovesTheObjectAndFreesItsId) {
    ComPtr<IRenderObject> first = Create(u"<object id=\"scene-1\" type=\"scene\"/>");
    EXPECT_EQ(render_testing::LiveObjects().Count(), 2u);  // engine and object
    ComPtr<IRenderObject> extra = first;
    first.Reset();
    EXPECT_TRUE(hooks->Description(u"scene-1").has_value());
    extra.Reset();
    EXPECT_FALSE(hooks->Description(u"scene-1").has_value());
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);
    // The id can be used again.
    ComPtr<IRenderObject> again = Create(u"<object id=\"scene-1\" type=\"sceneobjects\"/>");
    EXPECT_EQ(hooks->Value(u"scene-1", u"type"), u"sceneobjects");
}

TEST_F(EngineOperationsTest, ADuplicateIdIsJournaledAndTheOlderObjectReturnsAfterward) {
    ComPtr<IRenderObject> older = Create(u"<object id=\"x\" type=\"scene\" tag=\"old\"/>");
    ComPtr<IRenderObject> newer = Create(u"<object id=\"x\" type=\"scene\" tag=\"new\"/>");
    EXPECT_EQ(hooks->Value(u"x", u"tag"), u"new");
    const auto entries = hooks->Journal().EntriesOf("CreateObject");
    EXPECT_EQ(entries.back().arguments, "duplicate id");
    newer.Reset();
    EXPECT_EQ(hooks->Value(u"x", u"tag"), u"old");
}

TEST_F(EngineOperationsTest, DanglingReferencesAreJournaled) {
    ComPtr<IRenderObject> real = Create(u"<object id=\"real\" type=\"scene\"/>");
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"s\" type=\"scene\"><object id=\"ghost\"/><object id=\"real\"/>"
        u"<object id=\"phantom\"/></object>");
    EXPECT_EQ(hooks->Journal().EntriesOf("CreateObject").back().arguments,
              "dangling references ghost,phantom");
}

TEST_F(EngineOperationsTest, ValuesAreReadAndWrittenByPath) {
    ComPtr<IRenderObject> object = Create(
        u"<object id=\"w\" type=\"scene\"><bitmapinfoheader biWidth=\"64\" biHeight=\"36\"/>"
        u"<params mipmaps=\"0\"/></object>");
    LONG value = -1;
    ASSERT_EQ(object->GetInt(u"bitmapinfoheader\\biWidth", &value), S_OK);
    EXPECT_EQ(value, 64);
    ASSERT_EQ(object->SetInt(u"params\\mipmaps", 1), S_OK);
    EXPECT_EQ(hooks->Value(u"w", u"params\\mipmaps"), u"1");
    ASSERT_EQ(object->SetUInt(u"tobii\\color", 4294967295u), S_OK);
    EXPECT_EQ(hooks->Value(u"w", u"tobii\\color"), u"4294967295");
    ASSERT_EQ(object->SetInt64(u"params\\gsftimelimit", 1234567890123LL), S_OK);
    LONGLONG big = 0;
    ASSERT_EQ(object->GetInt64(u"params\\gsftimelimit", &big), S_OK);
    EXPECT_EQ(big, 1234567890123LL);
    ASSERT_EQ(object->SetText(u"audio\\level", u"0.5"), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(object->GetText(u"audio\\level", &text), S_OK);
    EXPECT_EQ(Text(text), u"0.5");

    // A path that names nothing fails, and the caller takes that for "absent".
    EXPECT_EQ(object->GetInt(u"params\\nothing", &value), kNameNotFound);
    EXPECT_EQ(object->GetText(u"no\\such", &text), kNameNotFound);
    EXPECT_EQ(object->GetInt(nullptr, &value), E_POINTER);
    EXPECT_EQ(object->GetInt(u"params\\surfacesharingcurrent", &value), S_OK);
    EXPECT_EQ(value, 0);

    // A write that would make the description unusable is refused and leaves it as it was.
    EXPECT_EQ(object->SetText(u"type", u"teapot"), E_INVALIDARG);
    EXPECT_EQ(hooks->Value(u"w", u"type"), u"scene");
}

TEST_F(EngineOperationsTest, OptAndTextureRectangleAreRunTimeValues) {
    ComPtr<IRenderObject> object = Create(u"<object id=\"w\" type=\"scene\"/>");
    BSTR text = nullptr;
    ASSERT_EQ(object->GetText(u"opt", &text), S_OK);
    EXPECT_EQ(Text(text), u"");
    ASSERT_EQ(object->SetText(u"opt", u"<bitmapinfoheader biWidth=\"1\"/>"), S_OK);
    ASSERT_EQ(object->GetText(u"opt", &text), S_OK);
    EXPECT_EQ(Text(text), u"<bitmapinfoheader biWidth=\"1\"/>");
    const std::pair<const WCHAR*, std::u16string> rectangle[] = {
        {u"fx", u"0"}, {u"fy", u"0"}, {u"fu", u"1"}, {u"fv", u"1"}};
    for (const auto& [name, expected] : rectangle) {
        ASSERT_EQ(object->GetText(name, &text), S_OK);
        EXPECT_EQ(Text(text), expected);
    }
    ComPtr<IRenderObject> shader = Create(
        u"<object id=\"ccshader_nokeynocc\" type=\"pixshader\"><data value=\"x\"/></object>");
    EXPECT_EQ(shader->GetText(u"fu", &text), kNameNotFound);
}

TEST_F(EngineOperationsTest, ObjectsReplacesTheChildrenAndKeepsTheObject) {
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"scene-a\" type=\"scene\">\r\n<object id=\"old\"/>\r\n"
        u"\t<bitmapinfoheader biWidth=\"8\" biHeight=\"8\" />\r\n</object>");
    IRenderObject* before = scene.Get();
    ASSERT_EQ(scene->SetText(u"objects",
                             u"<object id=\"scene-a\" type=\"scene\">\r\n<object id=\"one\"/>"
                             u"<object id=\"two\"/><bitmapinfoheader biWidth=\"99\"/></object>"),
              S_OK);
    EXPECT_EQ(scene.Get(), before);
    const std::u16string description = *hooks->Description(u"scene-a");
    EXPECT_EQ(description.find(u"old"), std::u16string::npos);
    EXPECT_NE(description.find(u"\"one\""), std::u16string::npos);
    EXPECT_NE(description.find(u"\"two\""), std::u16string::npos);
    // Only the children change: the header is the object's own.
    EXPECT_EQ(hooks->Value(u"scene-a", u"bitmapinfoheader\\biWidth"), u"8");
    EXPECT_EQ(scene->SetText(u"objects", u"<object><unclosed></object>"), E_INVALIDARG);
    EXPECT_NE(hooks->Description(u"scene-a")->find(u"\"two\""), std::u16string::npos);
}

TEST_F(EngineOperationsTest, UpdateRebuildsInPlaceUnderTheNewId) {
    ComPtr<IRenderObject> object =
        Create(u"<object id=\"scene-old\" type=\"scene\"><object id=\"a\"/></object>");
    ASSERT_EQ(object->Update(u"<object id=\"scene-new\" type=\"scene\"><object id=\"b\"/></object>",
                             nullptr),
              S_OK);
    EXPECT_FALSE(hooks->Description(u"scene-old").has_value());
    ASSERT_TRUE(hooks->Description(u"scene-new").has_value());
    EXPECT_NE(hooks->Description(u"scene-new")->find(u"\"b\""), std::u16string::npos);
    EXPECT_EQ(object->Update(u"<object id=\"scene-new\"/>", nullptr), E_INVALIDARG);
    EXPECT_TRUE(hooks->Description(u"scene-new").has_value());
    EXPECT_EQ(hooks->Journal().EntriesOf("Update").back().result, E_INVALIDARG);
}

TEST_F(EngineOperationsTest, GrabPictureGivesHeaderAndPixelsInOneBlock) {
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"shot\" type=\"scene\"><bitmapinfoheader biWidth=\"6\" biHeight=\"4\"/>"
        u"<object type=\"fillrect\" color=\"4278255360\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/>"
        u"</object></object>");
    BYTE* block = nullptr;
    ASSERT_EQ(scene->GrabPicture(&block), S_OK);
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof(header));
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, 6);
    EXPECT_EQ(header.biHeight, -4);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biSizeImage, 6u * 4u * 4u);
    std::uint32_t last = 0;
    std::memcpy(&last, block + sizeof(header) + header.biSizeImage - 4, 4);
    EXPECT_EQ(last, 0xFF00FF00u);
    CoTaskMemFree(block);

    ComPtr<IRenderObject> empty = Create(u"<object id=\"e\" type=\"scene\"/>");
    EXPECT_EQ(empty->GrabPicture(&block), E_FAIL);
    EXPECT_EQ(block, nullptr);
}

// The first pixel of what a grab of `object` gives; 0 when the grab fails.
std::uint32_t FirstGrabbedPixel(IRenderObject& object) {
    BYTE* block = nullptr;
    EXPECT_EQ(object.GrabPicture(&block), S_OK);
    std::uint32_t pixel = 0;
    if (block != nullptr) {
        std::memcpy(&pixel, block + sizeof(BITMAPINFOHEADER), 4);
        CoTaskMemFree(block);
    }
    return pixel;
}

// A scene no window shows is composed for a grab; once its children change, the next grab shows
// the new ones, not the composition the first grab left.
TEST_F(EngineOperationsTest, AGrabAfterTheChildrenChangeShowsTheNewChildren) {
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"shot\" type=\"scene\"><bitmapinfoheader biWidth=\"2\" biHeight=\"2\"/>"
        u"<object type=\"fillrect\" color=\"4278255360\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/>"
        u"</object></object>");
    EXPECT_EQ(FirstGrabbedPixel(*scene), 0xFF00FF00u);
    ASSERT_EQ(
        scene->SetText(u"objects",
                       u"<objects><object type=\"fillrect\" color=\"4294901760\"><pos x=\"0\" "
                       u"y=\"0\" cx=\"1\" cy=\"1\"/></object></objects>"),
        S_OK);
    EXPECT_EQ(FirstGrabbedPixel(*scene), 0xFFFF0000u);
    EXPECT_EQ(FirstGrabbedPixel(*scene), 0xFFFF0000u);
}

// What a scene draws by reference changes with its object; a grab after the next frame shows
// the change, though no window composes the scene with the frames.
TEST_F(EngineOperationsTest, AGrabAfterAFrameShowsWhatTheSceneReferencesNow) {
    const auto fill = [](const char16_t* color) {
        return std::u16string(
                   u"<object id=\"inner\" type=\"scene\"><bitmapinfoheader "
                   u"biWidth=\"2\" biHeight=\"2\"/><object type=\"fillrect\" color=\"") +
               color + u"\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object></object>";
    };
    ComPtr<IRenderObject> inner = Create(fill(u"4278255360"));
    ComPtr<IRenderObject> outer = Create(
        u"<object id=\"outer\" type=\"scene\"><bitmapinfoheader biWidth=\"2\" biHeight=\"2\"/>"
        u"<object id=\"inner\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object></object>");
    EXPECT_EQ(FirstGrabbedPixel(*outer), 0xFF00FF00u);
    ASSERT_EQ(inner->Update(fill(u"4294901760").c_str(), nullptr), S_OK);
    haldor::ManualClock clock(1000);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    EXPECT_EQ(FirstGrabbedPixel(*outer), 0xFFFF0000u);
}

// A recording copies the program's picture into its own buffers: the same pixels GrabPicture
// gives, with the size told first when the buffer is too small.
TEST_F(EngineOperationsTest, CopyPictureFillsTheCallersBufferWithWhatGrabPictureGives) {
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"shot\" type=\"scene\"><bitmapinfoheader biWidth=\"6\" biHeight=\"4\"/>"
        u"<object type=\"fillrect\" color=\"4278255360\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" "
        u"cy=\"0.5\"/></object></object>");
    ComPtr<IRenderPictureCopy> copy;
    ASSERT_EQ(scene->QueryInterface(uuidof<IRenderPictureCopy>(),
                                    reinterpret_cast<void**>(copy.GetAddressOf())),
              S_OK);
    LONG width = -1;
    LONG height = -1;
    std::vector<BYTE> pixels(6 * 4 * 4 - 1, 0xAB);
    EXPECT_EQ(copy->CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &width,
                                &height, nullptr),
              S_FALSE);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xAB), static_cast<long>(pixels.size()));
    EXPECT_EQ(copy->CopyPicture(nullptr, 0, &width, &height, nullptr), S_FALSE);

    pixels.assign(6 * 4 * 4, 0xAB);
    ASSERT_EQ(copy->CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &width,
                                &height, nullptr),
              S_OK);
    BYTE* block = nullptr;
    ASSERT_EQ(scene->GrabPicture(&block), S_OK);
    EXPECT_EQ(std::memcmp(block + sizeof(BITMAPINFOHEADER), pixels.data(), pixels.size()), 0);
    CoTaskMemFree(block);
    // The fill covers the top right quarter only, so rows and columns are where they belong.
    std::uint32_t topRight = 0;
    std::uint32_t bottomLeft = 0;
    std::memcpy(&topRight, pixels.data() + 5 * 4, 4);
    std::memcpy(&bottomLeft, pixels.data() + (3 * 6) * 4, 4);
    EXPECT_EQ(topRight, 0xFF00FF00u);
    EXPECT_NE(bottomLeft, 0xFF00FF00u);

    ComPtr<IRenderObject> empty = Create(u"<object id=\"e\" type=\"scene\"/>");
    ComPtr<IRenderPictureCopy> emptyCopy;
    ASSERT_EQ(empty->QueryInterface(uuidof<IRenderPictureCopy>(),
                                    reinterpret_cast<void**>(emptyCopy.GetAddressOf())),
              S_OK);
    EXPECT_EQ(emptyCopy->CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &width,
                                     &height, nullptr),
              E_FAIL);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(copy->CopyPicture(pixels.data(), 0, nullptr, &height, nullptr), E_POINTER);
}

// Outputs of one composition share what they make of a copy by its serial: copies of one
// composition name the same serial, a new composition (a new frame, a changed scene) or another
// scene a new one, and a picture that is no composition none.
TEST_F(EngineOperationsTest, CopyPictureNamesEachCompositionWithASerialOfItsOwn) {
    const auto copyOf = [](const ComPtr<IRenderObject>& object) {
        ComPtr<IRenderPictureCopy> copy;
        EXPECT_EQ(object->QueryInterface(uuidof<IRenderPictureCopy>(),
                                         reinterpret_cast<void**>(copy.GetAddressOf())),
                  S_OK);
        return copy;
    };
    const auto serialOf = [](IRenderPictureCopy& copy) {
        std::vector<BYTE> pixels(8 * 8 * 4);
        LONG width = 0;
        LONG height = 0;
        ULONGLONG serial = ~0ULL;
        EXPECT_EQ(copy.CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &width,
                                   &height, &serial),
                  S_OK);
        return serial;
    };
    const std::u16string sceneXml =
        u"<object id=\"%s\" type=\"scene\"><bitmapinfoheader biWidth=\"4\" biHeight=\"4\"/>"
        u"<object type=\"fillrect\" color=\"4278255360\"><pos x=\"0\" y=\"0\" cx=\"1\" "
        u"cy=\"1\"/></object></object>";
    const auto sceneNamed = [&](std::u16string_view id) {
        std::u16string xml = sceneXml;
        return Create(xml.replace(xml.find(u"%s"), 2, id));
    };
    ComPtr<IRenderPictureCopy> first = copyOf(sceneNamed(u"first"));
    ComPtr<IRenderPictureCopy> second = copyOf(sceneNamed(u"second"));
    const ULONGLONG composed = serialOf(*first);
    EXPECT_NE(composed, 0u);
    EXPECT_EQ(serialOf(*first), composed);
    const ULONGLONG other = serialOf(*second);
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, composed);

    haldor::ManualClock clock(1000);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    const ULONGLONG nextFrame = serialOf(*first);
    EXPECT_NE(nextFrame, 0u);
    EXPECT_NE(nextFrame, composed);
    EXPECT_NE(nextFrame, other);
    EXPECT_EQ(serialOf(*first), nextFrame);

    // A changed scene is composed again within the same frame.
    ComPtr<IRenderObject> changed = sceneNamed(u"changed");
    ComPtr<IRenderPictureCopy> changedCopy = copyOf(changed);
    const ULONGLONG beforeChange = serialOf(*changedCopy);
    ASSERT_EQ(changed->SetText(u"objects",
                               u"<object type=\"fillrect\" color=\"4294901760\">"
                               u"<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object>"),
              S_OK);
    EXPECT_NE(serialOf(*changedCopy), beforeChange);

    ComPtr<IRenderObject> bitmap = CreateBitmap(u"pixels", 2, 2, std::vector<std::uint32_t>(4, 0));
    EXPECT_EQ(serialOf(*copyOf(bitmap)), 0u);
}

TEST_F(EngineOperationsTest, FramesAreComposedOnTheFirstReadUnlessCompositionIsFrozen) {
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"t\" type=\"scene\"><bitmapinfoheader biWidth=\"4\" "
        u"biHeight=\"4\"/></object>");
    hooks->FreezeComposition(true);
    LONGLONG frames = -1;
    ASSERT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
    EXPECT_EQ(frames, 0);
    hooks->FreezeComposition(false);
    ASSERT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
    EXPECT_EQ(frames, 1);
    // Once read, the scene is composed with every frame.
    haldor::ManualClock clock(1000);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    ASSERT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
    EXPECT_EQ(frames, 3);
    LONGLONG presented = -1;
    ASSERT_EQ(scene->GetInt64(u"stats\\framespresent", &presented), S_OK);
    EXPECT_EQ(presented, 0);
}

TEST_F(EngineOperationsTest, DeviceLossLastsUntilResetDevice) {
    haldor::ManualClock clock(1000);
    hooks->InjectDeviceLoss(DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(engine->RenderFrame(0), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(engine->RenderFrame(0), DXGI_ERROR_DEVICE_REMOVED);
    hooks->Failures().Add("ResetDevice", E_FAIL);
    EXPECT_EQ(engine->ResetDevice(nullptr), E_FAIL);
    EXPECT_EQ(engine->RenderFrame(0), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(engine->ResetDevice(nullptr), S_OK);
    EXPECT_EQ(engine->RenderFrame(0), S_OK);
}

TEST_F(EngineOperationsTest, ClockAndPacingFollowThePlatformClock) {
    haldor::ManualClock clock(5000);
    ComPtr<IReferenceClock> reference;
    ASSERT_EQ(engine->QueryInterface(IReferenceClock::iid.value,
                                     reinterpret_cast<void**>(reference.ReleaseAndGetAddressOf())),
              S_OK);
    REFERENCE_TIME now = 0;
    ASSERT_EQ(reference->GetTime(&now), S_OK);
    EXPECT_EQ(now, 5000 * kReferenceTimePerMillisecond);
    EXPECT_EQ(reference->GetTime(nullptr), E_POINTER);

    // A frame due later is presented at once: the caller paces, the engine never holds it.
    const REFERENCE_TIME due = now + 40 * kReferenceTimePerMillisecond;
    ASSERT_EQ(engine->RenderFrame(due), S_OK);
    ASSERT_EQ(reference->GetTime(&now), S_OK);
    EXPECT_EQ(now, 5000 * kReferenceTimePerMillisecond);
    EXPECT_EQ(hooks->LastDue(), due);
    haldor::ManualClock::Advance(7);
    ASSERT_EQ(reference->GetTime(&now), S_OK);
    EXPECT_EQ(now, 5007 * kReferenceTimePerMillisecond);

    ASSERT_EQ(engine->SetFrameTime(333333), S_OK);
    EXPECT_EQ(hooks->FramePeriod(), 333333);
    EXPECT_EQ(engine->SetFrameTime(0), E_INVALIDARG);
}

TEST_F(EngineOperationsTest, SetUpPropertiesAndScriptedInitializeFailure) {
    LONG value = -1;
    hooks->SetCapability(u"texfilter", 0x1F);
    ASSERT_EQ(engine->GetIntProperty(u"texfilter", &value), S_OK);
    EXPECT_EQ(value, 0x1F);
    EXPECT_EQ(engine->GetIntProperty(u"unknown", &value), kNameNotFound);
    ASSERT_EQ(engine->SetBoolProperty(u"objtype\\screenw8\\mipmaps", 1), S_OK);
    ASSERT_EQ(engine->SetInt64Property(u"adapter", 42), S_OK);
    ASSERT_EQ(engine->SetPairProperty(u"objtype\\tobii\\pos", 3, 4), S_OK);
    EXPECT_EQ(hooks->IntProperty(u"objtype\\screenw8\\mipmaps"), 1);
    EXPECT_EQ(hooks->Int64Property(u"adapter"), 42);
    EXPECT_EQ(hooks->PairProperty(u"objtype\\tobii\\pos"), std::make_pair(LONG{3}, LONG{4}));
    ASSERT_EQ(engine->SetTextProperty(u"objtype\\screen\\magfilter", nullptr), S_OK);

    BSTR text = nullptr;
    ASSERT_EQ(engine->GetTextProperty(u"error", &text), S_OK);
    EXPECT_EQ(Text(text), u"");
    hooks->Failures().Add("Initialize", E_FAIL);
    EXPECT_EQ(engine->Initialize(nullptr), E_FAIL);
    ASSERT_EQ(engine->GetTextProperty(u"error", &text), S_OK);
    EXPECT_FALSE(Text(text).empty());
    EXPECT_EQ(engine->Initialize(nullptr), S_OK);
    ASSERT_EQ(engine->GetTextProperty(u"error", &text), S_OK);
    EXPECT_EQ(Text(text), u"");
}

TEST_F(EngineOperationsTest, ScriptedFailuresHitTheNamedObjectOnly) {
    ComPtr<IRenderObject> a = Create(u"<object id=\"a\" type=\"scene\"/>");
    ComPtr<IRenderObject> b = Create(u"<object id=\"b\" type=\"scene\"/>");
    hooks->Failures().Add("GetText", E_OUTOFMEMORY, ScriptedFailures::kAlways, "b");
    BSTR text = nullptr;
    EXPECT_EQ(a->GetText(u"fu", &text), S_OK);
    SysFreeString(text);
    EXPECT_EQ(b->GetText(u"fu", &text), E_OUTOFMEMORY);
    EXPECT_EQ(b->GetText(u"fu", &text), E_OUTOFMEMORY);
    hooks->Failures().Add("CreateObject", E_FAIL, 1, "bitmap");
    ComPtr<IRenderObject> c;
    const auto pixels = Solid(1, 1, 0);
    EXPECT_EQ(engine->CreateObject(u"<object id=\"c\" type=\"bitmap\"><bitmapinfoheader "
                                   u"biWidth=\"1\" biHeight=\"1\" biBitCount=\"32\"/></object>",
                                   reinterpret_cast<const BYTE*>(pixels.data()),
                                   c.ReleaseAndGetAddressOf()),
              E_FAIL);
    EXPECT_FALSE(hooks->Description(u"c").has_value());
}

TEST_F(EngineOperationsTest, SizesAreKnownFromTheHeader) {
    ComPtr<IRenderObject> picture = CreateBitmap(u"pic", 5, 3, Solid(5, 3, 0xFF000000));
    LONG width = 0;
    LONG height = 0;
    ASSERT_EQ(picture->GetPair(u"NativeSize", &width, &height), S_OK);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(picture->GetSizeProperty(u"AspectRatio", &width, &height), E_FAIL);
    ComPtr<IRenderObject> rotated = Create(
        u"<object id=\"r\" type=\"scene\"><bitmapinfoheader biWidth=\"9\" biHeight=\"16\" "
        u"aspect_cx=\"16\" aspect_cy=\"9\"/></object>");
    ASSERT_EQ(rotated->GetPair(u"AspectRatio", &width, &height), S_OK);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 9);
    ComPtr<IRenderObject> page =
        Create(u"<object id=\"page\" type=\"cef\"><bitmapinfoheader/></object>");
    EXPECT_EQ(page->GetPair(u"NativeSize", &width, &height), E_FAIL);
}

TEST_F(EngineOperationsTest, AttachedObjectsAreFoundAndReleasedWithTheObject) {
    ComPtr<IRenderObject> source = Create(u"<object id=\"v\" type=\"video\"/>");
    ComPtr<IRenderObject> clock = Create(u"<object id=\"stand-in-for-a-clock\" type=\"scene\"/>");
    ASSERT_EQ(source->AttachObject(u"Graph:Clock", 0, clock.Get()), S_OK);
    ComPtr<IUnknown> found;
    ASSERT_EQ(source->FindPart(u"Graph:Clock", 0, found.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IUnknown*>(clock.Get()));
    found.Reset();
    EXPECT_EQ(source->FindPart(u"video_isolation_graph", 0, found.ReleaseAndGetAddressOf()),
              E_FAIL);
    EXPECT_EQ(source->ShowPropertyPage(u"key", nullptr, 0), S_FALSE);
    // The engine keeps the attached object alive until the source goes.
    clock.Reset();
    EXPECT_TRUE(hooks->Description(u"stand-in-for-a-clock").has_value());
    source.Reset();
    EXPECT_FALSE(hooks->Description(u"stand-in-for-a-clock").has_value());
}

// The program's engines keep no journal (nothing reads it there); they work as before, scripted
// failures included.
TEST_F(EngineOperationsTest, AnEngineMadeWithoutAJournalRecordsNothingAndWorks) {
    SetRenderEngineJournal(false);
    ComPtr<IRenderEngine> quiet;
    const HRESULT made =
        CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                         reinterpret_cast<void**>(quiet.GetAddressOf()));
    SetRenderEngineJournal(true);
    ASSERT_EQ(made, S_OK);
    auto quietHooks = render_testing::RenderEngineHooks::Of(quiet.Get());
    ASSERT_TRUE(quietHooks.has_value());

    ASSERT_EQ(quiet->SetBoolProperty(u"objtype\\tobii\\active", 1), S_OK);
    ASSERT_EQ(quiet->SetBoolProperty(u"objtype\\tobii\\active", 0), S_OK);
    EXPECT_EQ(quietHooks->IntProperty(u"objtype\\tobii\\active"), 0);
    ComPtr<IRenderObject> scene;
    ASSERT_EQ(
        quiet->CreateObject(u"<object id=\"s\" type=\"scene\"/>", nullptr, scene.GetAddressOf()),
        S_OK);
    LONGLONG frames = -1;
    ASSERT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
    ASSERT_EQ(quiet->RenderFrame(7), S_OK);
    ASSERT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
    EXPECT_EQ(frames, 2);  // once on demand, once in the frame
    quietHooks->Failures().Add("GetInt64", E_OUTOFMEMORY, 1, "s");
    quietHooks->Failures().Add("RenderFrame", E_FAIL);
    EXPECT_EQ(scene->GetInt64(u"stats\\frames", &frames), E_OUTOFMEMORY);
    EXPECT_EQ(quiet->RenderFrame(8), E_FAIL);
    EXPECT_EQ(quietHooks->LastDue(), 8);
    EXPECT_EQ(quietHooks->Journal().Size(), 0u);

    // Engines made afterwards keep theirs again.
    ASSERT_EQ(engine->SetBoolProperty(u"objtype\\tobii\\active", 1), S_OK);
    EXPECT_EQ(hooks->Journal().EntriesOf("SetBoolProperty").back().arguments,
              "objtype\\tobii\\active=1");
    scene.Reset();
    quietHooks.reset();
    quiet.Reset();
}

}  // namespace
}  // namespace haldor::render::testing
