#include "records/capture_device_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_test_support.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/dshow/media_type_entries.h"

namespace {

// A property value as a test states it: a number of a 32-bit type, or a text.
struct BagValue {
    VARTYPE vt = VT_EMPTY;
    LONG number = 0;
    const char16_t* text = nullptr;
};
BagValue I4(LONG v) {
    return {VT_I4, v, nullptr};
}
BagValue UI4(ULONG v) {
    return {VT_UI4, static_cast<LONG>(v), nullptr};
}
BagValue Text(const char16_t* v) {
    return {VT_BSTR, 0, v};
}

using Bag = std::map<CString, BagValue>;

class FakePropertyBag : public ComObject<IPropertyBag> {
public:
    explicit FakePropertyBag(Bag values) : m_values(std::move(values)) {}

    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        auto found = m_values.find(CString(name));
        if (found == m_values.end()) {
            return E_INVALIDARG;
        }
        value->vt = found->second.vt;
        if (found->second.vt == VT_BSTR) {
            value->bstrVal = SysAllocString(found->second.text);
        } else {
            value->lVal = found->second.number;
        }
        return S_OK;
    }

private:
    Bag m_values;
};

class FakeMoniker : public ComObject<IMoniker> {
public:
    // A moniker whose storage is a bag with these values, or whose binding fails.
    explicit FakeMoniker(Bag values, HRESULT bindResult = S_OK)
        : m_values(std::move(values)), m_bindResult(bindResult) {}

    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** out) override {
        *out = nullptr;
        if (FAILED(m_bindResult)) {
            return m_bindResult;
        }
        ComPtr<FakePropertyBag> bag(new FakePropertyBag(m_values));
        return bag->QueryInterface(riid, out);
    }

private:
    Bag m_values;
    HRESULT m_bindResult;
};

// Answers a fixed text for one display name; remembers what it was asked.
class FakeCompanion : public ComObject<IDeckLinkCompanion> {
public:
    explicit FakeCompanion(IUnknown* outer = nullptr) : ComObject(outer) {}

    HRESULT GetDeviceText(const WCHAR* displayName, WCHAR** deviceText) override {
        asked.push_back(displayName);
        *deviceText = nullptr;
        if (FAILED(result) || CString(displayName) != knownDisplayName) {
            return FAILED(result) ? result : E_FAIL;
        }
        if (answerText == nullptr) {
            return S_OK;
        }
        const CString answer(answerText);
        const auto bytes = (answer.GetLength() + 1) * sizeof(WCHAR);
        *deviceText = static_cast<WCHAR*>(CoTaskMemAlloc(bytes));
        std::copy_n(answer.GetString(), answer.GetLength() + 1, *deviceText);
        return S_OK;
    }

    HRESULT GetPlayoutDevices(IUnknown** collection) override {
        *collection = nullptr;
        return E_NOTIMPL;
    }

    static inline CString knownDisplayName = u"@device:pnp:\\\\?\\decklink#0";
    static inline const char16_t* answerText = u"DeckLink Mini Recorder (1)";
    static inline HRESULT result = S_OK;
    static inline std::vector<CString> asked;
};

class CaptureDeviceRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeCompanion::answerText = u"DeckLink Mini Recorder (1)";
        FakeCompanion::result = S_OK;
        FakeCompanion::asked.clear();
        ASSERT_TRUE(
            SUCCEEDED(RegisterComClass(CLSID_DeckLinkCompanion, CreateInstanceOf<FakeCompanion>)));
    }
    void TearDown() override {
        com_testing::RemoveComClass(CLSID_DeckLinkCompanion);
        EXPECT_EQ(CUnknown::ObjectsActive(), m_objectsBefore) << "objects leaked";
    }

    static CString Write(CJXMediaEnumDev& device) {
        CXMLSerializeNode root = WriteRoot(u"dev");
        EXPECT_TRUE(device.ExchangeXml(root));
        return root.GetDocumentXml();
    }

    const LONG m_objectsBefore = CUnknown::ObjectsActive();
};

CJXMediaEnumDev DeviceWithBag(Bag values, HRESULT bindResult = S_OK) {
    CJXMediaEnumDev device;
    device.disp = u"@device:pnp:cam";
    device.name = u"Cam";
    device.moniker = new FakeMoniker(std::move(values), bindResult);
    return device;
}

// ---- Writing ----

TEST_F(CaptureDeviceRecordsTest, PropertyBagAttributesAreWrittenWhenTheDeviceHasThem) {
    struct Case {
        const char* what;
        Bag bag;
        HRESULT bindResult;
        const char16_t* expected;
    };
    const std::vector<Case> cases{
        {"every property, each converted",
         {{u"AcmId", UI4(4000000000u)},
          {u"WaveInId", I4(1)},
          {u"WaveOutId", Text(u"2")},
          {u"EndpointGuid", Text(u"{0.0.1.00000000}.{A}")},
          {u"EndpointId", I4(-7)},
          {u"DSGuid", Text(u"{D}")}},
         S_OK,
         u"<dev disp=\"@device:pnp:cam\" name=\"Cam\" AcmId=\"4000000000\" WaveInId=\"1\" "
         u"WaveOutId=\"2\" EndpointGuid=\"{0.0.1.00000000}.{A}\" EndpointId=\"-7\" "
         u"DSGuid=\"{D}\"/>"},
        {"WaveInId 0 and no AcmId",
         {{u"WaveInId", I4(0)}},
         S_OK,
         u"<dev disp=\"@device:pnp:cam\" name=\"Cam\" WaveInId=\"0\"/>"},
        {"numbers that do not convert are left out",
         {{u"AcmId", I4(-1)}, {u"WaveInId", Text(u"two")}, {u"WaveOutId", Text(u"")}},
         S_OK,
         u"<dev disp=\"@device:pnp:cam\" name=\"Cam\"/>"},
        {"a bag that cannot be bound",
         {{u"WaveInId", I4(3)}},
         E_ACCESSDENIED,
         u"<dev disp=\"@device:pnp:cam\" name=\"Cam\"/>"},
    };
    for (const Case& c : cases) {
        CJXMediaEnumDev device = DeviceWithBag(c.bag, c.bindResult);
        EXPECT_EQ(Write(device), c.expected) << c.what;
    }
}

TEST_F(CaptureDeviceRecordsTest, ADeviceWithoutMonikerWritesOnlyTheDeckLinkTextItsLookupGives) {
    CJXMediaEnumDev device(u"Mini Recorder", FakeCompanion::knownDisplayName);
    device.type = u"decklink";
    device.context = new CJXMediaEnumCtx;
    EXPECT_EQ(Write(device),
              u"<dev disp=\"@device:pnp:\\\\?\\decklink#0\" name=\"Mini Recorder\" "
              u"type=\"decklink\" DecklinkDev=\"DeckLink Mini Recorder (1)\"/>");
    EXPECT_EQ(FakeCompanion::asked, std::vector<CString>{FakeCompanion::knownDisplayName});

    CJXMediaEnumDev other(u"Webcam", u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}");
    other.context = device.context;
    EXPECT_EQ(Write(other),
              u"<dev disp=\"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}\" name=\"Webcam\"/>");
}

TEST_F(CaptureDeviceRecordsTest, FormatsAreWrittenAsChildrenInListOrder) {
    CJXMediaEnumDev device(u"Cam", u"@device:pnp:cam");
    device.format.push_back({});
    device.format.back().subtype = MEDIASUBTYPE_YUY2;
    device.format.back().AvgTimePerFrame = 333333;
    device.format.back().InterlaceFlags = 0x80000000u;
    device.format.back().Width = 1920;
    device.format.back().Height = 1080;
    device.format.push_back({});
    EXPECT_EQ(Write(device),
              u"<dev disp=\"@device:pnp:cam\" name=\"Cam\">"
              u"<format subtype=\"{32595559-0000-0010-8000-00AA00389B71}\" "
              u"AvgTimePerFrame=\"333333\" InterlaceFlags=\"2147483648\" Width=\"1920\" "
              u"Height=\"1080\"/>"
              u"<format subtype=\"{00000000-0000-0000-0000-000000000000}\" AvgTimePerFrame=\"0\" "
              u"InterlaceFlags=\"0\" Width=\"0\" Height=\"0\"/></dev>");
}

// ---- Reading ----

TEST_F(CaptureDeviceRecordsTest, ReadingTakesOnlyDispNameAndFormats) {
    CJXMediaEnumDev device = DeviceWithBag({{u"WaveInId", I4(4)}});
    device.upperName = u"CAM";
    device.type = u"kept";
    device.context = new CJXMediaEnumCtx;
    device.format.resize(3);
    IMoniker* const moniker = device.moniker.Get();

    CXMLSerializeNode r =
        ReadRoot(u"<dev name=\"Other\" type=\"t\" WaveInId=\"9\" DecklinkDev=\"d\"/>", u"dev");
    EXPECT_TRUE(device.ExchangeXml(r));
    EXPECT_EQ(device.disp, u"");
    EXPECT_EQ(device.name, u"Other");
    EXPECT_TRUE(device.format.empty());
    EXPECT_EQ(device.type, u"kept");
    EXPECT_EQ(device.upperName, u"CAM");
    EXPECT_EQ(device.moniker.Get(), moniker);
    EXPECT_TRUE(device.context);
}

TEST_F(CaptureDeviceRecordsTest, FormatsReadWithTheirDefaultsAndRoundTrip) {
    const CString xml =
        u"<dev disp=\"d\" name=\"n\">"
        u"<format subtype=\"{32595559-0000-0010-8000-00aa00389b71}\" AvgTimePerFrame=\"333333\" "
        u"InterlaceFlags=\"-1\" Width=\"-640\" Height=\"480\"/>"
        u"<format/>"
        u"<format subtype=\"32595559-0000-0010-8000-00AA00389B71\" AvgTimePerFrame=\"\" "
        u"Width=\"12px\"/></dev>";
    CJXMediaEnumDev device;
    CXMLSerializeNode r = ReadRoot(xml, u"dev");
    ASSERT_TRUE(device.ExchangeXml(r));
    ASSERT_EQ(device.format.size(), 3u);

    const CJXMediaEnumFormat& first = device.format.front();
    EXPECT_EQ(first.subtype, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(first.AvgTimePerFrame, 333333);
    EXPECT_EQ(first.InterlaceFlags, 0xFFFFFFFFu);
    EXPECT_EQ(first.Width, -640) << "the absolute value is taken only when a device is enumerated";
    EXPECT_EQ(first.Height, 480);

    for (auto format = std::next(device.format.begin()); format != device.format.end(); ++format) {
        EXPECT_EQ(format->subtype, GUID_NULL);
        EXPECT_EQ(format->AvgTimePerFrame, 0);
        EXPECT_EQ(format->InterlaceFlags, 0u);
        EXPECT_EQ(format->Height, 0);
    }
    EXPECT_EQ(device.format.back().Width, 12);

    const CString written = Write(device);
    EXPECT_NE(written.Find(u"AvgTimePerFrame=\"333333\" InterlaceFlags=\"4294967295\" "
                           u"Width=\"-640\""),
              -1)
        << Narrow(written);
}

// ---- Property reads and the DeckLink lookup ----

TEST_F(CaptureDeviceRecordsTest, PropertyReadsConvertOrFailLeavingTheOutputAlone) {
    const Bag bag{{u"I4", I4(5)},
                  {u"Negative", I4(-3)},
                  {u"UI4", UI4(4294967295u)},
                  {u"Number", Text(u" 12 ")},
                  {u"Word", Text(u"12a")},
                  {u"Huge", Text(u"4294967296")},
                  {u"Empty", BagValue{}}};
    struct Case {
        const char16_t* property;
        HRESULT number;
        DWORD value;
        HRESULT text;
        const char16_t* textValue;
    };
    const std::vector<Case> cases{
        {u"I4", S_OK, 5, S_OK, u"5"},
        {u"Negative", DISP_E_OVERFLOW, 77, S_OK, u"-3"},
        {u"UI4", S_OK, 4294967295u, S_OK, u"4294967295"},
        {u"Number", S_OK, 12, S_OK, u" 12 "},
        {u"Word", DISP_E_TYPEMISMATCH, 77, S_OK, u"12a"},
        {u"Huge", DISP_E_OVERFLOW, 77, S_OK, u"4294967296"},
        {u"Empty", S_OK, 0, S_OK, u""},
        {u"Missing", E_INVALIDARG, 77, E_INVALIDARG, u"untouched"},
    };
    const CJXMediaEnumDev device = DeviceWithBag(bag);
    for (const Case& c : cases) {
        DWORD value = 77;
        CString text = u"untouched";
        EXPECT_EQ(device.ReadUIntProperty(c.property, value), c.number) << Narrow(c.property);
        EXPECT_EQ(value, c.value) << Narrow(c.property);
        EXPECT_EQ(device.ReadStringProperty(c.property, text), c.text) << Narrow(c.property);
        EXPECT_EQ(text, c.textValue) << Narrow(c.property);
    }
}

TEST_F(CaptureDeviceRecordsTest, PropertyReadsNeedAMonikerANameAndABag) {
    struct Case {
        const char* what;
        CJXMediaEnumDev device;
        const char16_t* property;
        HRESULT expected;
    };
    const std::vector<Case> cases{
        {"no moniker", CJXMediaEnumDev(u"n", u"d"), u"WaveInId", E_UNEXPECTED},
        {"no name", DeviceWithBag({{u"WaveInId", I4(1)}}), nullptr, E_POINTER},
        {"binding fails", DeviceWithBag({}, E_ACCESSDENIED), u"WaveInId", E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        DWORD value = 77;
        CString text = u"untouched";
        EXPECT_EQ(c.device.ReadUIntProperty(c.property, value), c.expected) << c.what;
        EXPECT_EQ(c.device.ReadStringProperty(c.property, text), c.expected) << c.what;
        EXPECT_EQ(value, 77u) << c.what;
        EXPECT_EQ(text, u"untouched") << c.what;
    }
}

TEST_F(CaptureDeviceRecordsTest, DeckLinkLookupResults) {
    struct Case {
        const char* what;
        bool withContext;
        bool companionCreatable;
        const char16_t* disp;
        const char16_t* answer;
        HRESULT companionResult;
        HRESULT expected;
        const char16_t* text;
    };
    const CString known = FakeCompanion::knownDisplayName;
    const std::vector<Case> cases{
        {"answered", true, true, known, u"DeckLink Duo (2)", S_OK, S_OK, u"DeckLink Duo (2)"},
        {"no context", false, true, known, u"x", S_OK, E_FAIL, u"untouched"},
        {"no companion", true, false, known, u"x", S_OK, E_FAIL, u"untouched"},
        {"no text", true, true, known, nullptr, S_OK, E_FAIL, u"untouched"},
        {"companion failure", true, true, known, u"x", E_ACCESSDENIED, E_ACCESSDENIED,
         u"untouched"},
        {"not a DeckLink device", true, true, u"@device:pnp:cam", u"x", S_OK, E_FAIL, u"untouched"},
    };
    for (const Case& c : cases) {
        if (!c.companionCreatable) {
            com_testing::RemoveComClass(CLSID_DeckLinkCompanion);
        }
        FakeCompanion::answerText = c.answer;
        FakeCompanion::result = c.companionResult;
        CJXMediaEnumDev device(u"n", c.disp);
        if (c.withContext) {
            device.context = new CJXMediaEnumCtx;
        }
        CString text = u"untouched";
        EXPECT_EQ(device.GetDeckLinkDevice(text), c.expected) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        RegisterComClass(CLSID_DeckLinkCompanion, CreateInstanceOf<FakeCompanion>);
    }
}

// ---- Capture formats ----

using haldor::devices::DeviceEntry;
using haldor::devices::MakeAudioType;
using haldor::devices::MakeVideoType;
using haldor::devices::MediaTypeEntry;
using haldor::devices::PinEntry;
using haldor::devices::testing::CatalogueBuilder;

class CaptureFormatsTest : public haldor::devices::testing::DeviceCatalogueTest {
protected:
    static constexpr char16_t kCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#cam";

    // The device as the system enumerator hands it out (the only video device installed).
    static CJXMediaEnumDev Enumerated() {
        ComPtr<ICreateDevEnum> systemDevices;
        ComPtr<IEnumMoniker> monikers;
        CJXMediaEnumDev device(u"Cam", kCamera);
        EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                   uuidof<ICreateDevEnum>(),
                                   reinterpret_cast<void**>(systemDevices.GetAddressOf())),
                  S_OK);
        EXPECT_EQ(systemDevices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory,
                                                       monikers.GetAddressOf(), 0),
                  S_OK);
        EXPECT_EQ(monikers->Next(1, device.moniker.GetAddressOf(), nullptr), S_OK);
        return device;
    }

    static MediaTypeEntry Cut(MediaTypeEntry type, std::size_t bytes) {
        type.format.resize(bytes);
        return type;
    }
};

TEST_F(CaptureFormatsTest, VideoCapabilitiesWithWholeHeadersAreKeptInPinOrder) {
    MediaTypeEntry mpeg2 = MakeVideoType(MEDIASUBTYPE_H264, 1920, 1080, 333333, 2);
    mpeg2.formattype = FORMAT_MPEG2Video;
    mpeg2.format.resize(mpeg2.format.size() + 16);
    MediaTypeEntry mpeg1 = MakeVideoType(MEDIASUBTYPE_MJPG, 352, 288, 400000);
    mpeg1.formattype = FORMAT_MPEGVideo;
    CatalogueBuilder()
        .Camera(kCamera, u"Cam")
        .VideoFormat(MEDIASUBTYPE_MJPG, 1920, 1080, 333333)
        .MediaType(mpeg2)
        .VideoFormat(MEDIASUBTYPE_MJPG, 1920, 1080, 333333)  // exact duplicates stay
        .AudioFormat(2, 48000, 16)
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, -480, 666666, 2, 0x5)  // top-down
        .MediaType(mpeg1)
        .MediaType(Cut(MakeVideoType(MEDIASUBTYPE_NV12, 1280, 720, 333333), 87))
        .MediaType(Cut(MakeVideoType(MEDIASUBTYPE_NV12, 1280, 720, 333333, 2), 111))
        .VideoFormat(MEDIASUBTYPE_NV12, -1280, 720, 166833)
        .Install();

    CJXMediaEnumDev device = Enumerated();
    device.format.resize(2);  // whatever was there goes
    ASSERT_EQ(device.EnumerateStreamCaps(), S_OK);

    struct Expected {
        GUID subtype;
        INT64 frameTime;
        DWORD interlace;
        INT width;
        INT height;
    };
    const std::vector<Expected> expected{
        {MEDIASUBTYPE_MJPG, 333333, 0, 1920, 1080},
        {MEDIASUBTYPE_MJPG, 333333, 0, 1920, 1080},
        {MEDIASUBTYPE_YUY2, 666666, 0x5, 640, 480},
        {MEDIASUBTYPE_NV12, 166833, 0, 1280, 720},
    };
    ASSERT_EQ(device.format.size(), expected.size());
    auto format = device.format.begin();
    for (const Expected& e : expected) {
        EXPECT_EQ(format->subtype, e.subtype);
        EXPECT_EQ(format->AvgTimePerFrame, e.frameTime);
        EXPECT_EQ(format->InterlaceFlags, e.interlace);
        EXPECT_EQ(format->Width, e.width);
        EXPECT_EQ(format->Height, e.height);
        ++format;
    }
}

TEST_F(CaptureFormatsTest, TheFirstPinWithAStreamConfigurationIsAsked) {
    PinEntry preview;
    preview.id = u"1";
    preview.name = u"Still";
    preview.mediaTypes.push_back(MakeVideoType(MEDIASUBTYPE_RGB24, 320, 240, 333333));
    PinEntry capture = preview;
    capture.id = u"0";
    capture.streamConfig = true;
    capture.mediaTypes = {MakeVideoType(MEDIASUBTYPE_YUY2, 800, 600, 333333)};
    DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName = kCamera;
    camera.pins = {preview, capture};
    CatalogueBuilder().Device(camera).Install();

    CJXMediaEnumDev device = Enumerated();
    ASSERT_EQ(device.EnumerateStreamCaps(), S_OK);
    ASSERT_EQ(device.format.size(), 1u);
    EXPECT_EQ(device.format.front().subtype, MEDIASUBTYPE_YUY2);
}

TEST_F(CaptureFormatsTest, WithoutMonikerOrConfigurablePinThereAreNoFormats) {
    PinEntry fixed;
    fixed.id = u"0";
    fixed.mediaTypes.push_back(MakeVideoType(MEDIASUBTYPE_RGB24, 320, 240, 333333));
    DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName = kCamera;
    camera.pins = {fixed};
    CatalogueBuilder().Device(camera).Install();

    CJXMediaEnumDev device = Enumerated();
    device.format.resize(1);
    EXPECT_EQ(device.EnumerateStreamCaps(), S_FALSE);
    EXPECT_TRUE(device.format.empty());

    CJXMediaEnumDev byName(u"Capture HD", u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}");
    byName.format.resize(1);
    EXPECT_EQ(byName.EnumerateStreamCaps(), S_FALSE);
    EXPECT_TRUE(byName.format.empty());

    // A device unplugged since it was listed.
    ASSERT_EQ(haldor::devices::RemoveDevice(kCamera), S_OK);
    EXPECT_EQ(device.EnumerateStreamCaps(), HRESULT_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(device.format.empty());
}

TEST_F(CaptureFormatsTest, ADriverClaimingEndlessCapabilitiesGivesTheLargestList) {
    CatalogueBuilder builder;
    builder.Camera(kCamera, u"Cam");
    for (int i = 0; i < CJXMediaEnumDev::kMaxFormats + 100; ++i) {
        builder.VideoFormat(MEDIASUBTYPE_YUY2, 16 + i, 16, 333333);
    }
    builder.Install();

    CJXMediaEnumDev device = Enumerated();
    ASSERT_EQ(device.EnumerateStreamCaps(), S_OK);
    ASSERT_EQ(device.format.size(), static_cast<std::size_t>(CJXMediaEnumDev::kMaxFormats));
    EXPECT_EQ(device.format.back().Width, 16 + CJXMediaEnumDev::kMaxFormats - 1);
}

}  // namespace
