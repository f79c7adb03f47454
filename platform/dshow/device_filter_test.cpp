#include "platform/dshow/device_filter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/device_filter_object.h"
#include "platform/dshow/device_test_support.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace haldor::devices::testing {
namespace {

using DeviceFilterTest = DeviceCatalogueTest;

constexpr char16_t kFilterCamera[] =
    u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8773d}\\global";

void InstallFullCamera() {
    PinEntry preview;
    preview.id = u"1";
    preview.name = u"Still";
    preview.category = PIN_CATEGORY_PREVIEW;
    PinEntry input;
    input.id = u"2";
    input.name = u"Input";
    input.direction = PINDIR_INPUT;
    CatalogueBuilder()
        .Camera(kFilterCamera, u"Webcam")
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333)
        .VideoFormat(MEDIASUBTYPE_MJPG, 1920, 1080, 166666, 2, 5)
        .AudioFormat(2, 48000, 16)
        .Pin(preview)
        .Pin(input)
        .CameraControl({CameraControl_Exposure, -13, -1, 1, -6, 3, -6, CameraControl_Flags_Auto})
        .VideoProcAmp({VideoProcAmp_Brightness, 0, 255, 1, 128, 2, 128, 2})
        .Install();
}

template <class Interface>
ComPtr<Interface> FilterAs(const std::u16string& device = kFilterCamera, HRESULT expected = S_OK) {
    ComPtr<Interface> object;
    EXPECT_EQ(CreateDeviceFilter(device, uuidof<Interface>(),
                                 reinterpret_cast<void**>(object.GetAddressOf())),
              expected);
    return object;
}

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter) {
    ComPtr<IEnumPins> pins;
    EXPECT_EQ(filter->EnumPins(pins.GetAddressOf()), S_OK);
    std::vector<ComPtr<IPin>> all;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> held;
        held.Attach(pin);
        all.push_back(held);
    }
    return all;
}

template <class Interface>
ComPtr<Interface> As(IUnknown* object) {
    ComPtr<Interface> answer;
    object->QueryInterface(uuidof<Interface>(), reinterpret_cast<void**>(answer.GetAddressOf()));
    return answer;
}

TEST_F(DeviceFilterTest, PinsCarryDirectionIdAndMediaTypesWithTheirBlocks) {
    InstallFullCamera();
    ComPtr<IBaseFilter> filter = FilterAs<IBaseFilter>();
    auto pins = PinsOf(filter.Get());
    ASSERT_EQ(pins.size(), 3u);

    PIN_DIRECTION direction{};
    EXPECT_EQ(pins[0]->QueryDirection(&direction), S_OK);
    EXPECT_EQ(direction, PINDIR_OUTPUT);
    EXPECT_EQ(pins[2]->QueryDirection(&direction), S_OK);
    EXPECT_EQ(direction, PINDIR_INPUT);
    LPWSTR id = nullptr;
    ASSERT_EQ(pins[1]->QueryId(&id), S_OK);
    EXPECT_EQ(std::u16string(id), u"1");
    CoTaskMemFree(id);

    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(pins[0]->EnumMediaTypes(types.GetAddressOf()), S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    ASSERT_NE(VideoInfoOf(*type), nullptr);
    EXPECT_EQ(VideoInfoOf(*type)->bmiHeader.biWidth, 640);
    EXPECT_EQ(VideoInfoOf(*type)->AvgTimePerFrame, 333333);
    DeleteMediaType(type);
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    ASSERT_NE(VideoInfo2Of(*type), nullptr);
    EXPECT_EQ(VideoInfo2Of(*type)->bmiHeader.biHeight, 1080);
    EXPECT_EQ(VideoInfo2Of(*type)->dwInterlaceFlags, 5u);
    DeleteMediaType(type);
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    ASSERT_NE(WaveFormatOf(*type), nullptr);
    EXPECT_EQ(WaveFormatOf(*type)->nSamplesPerSec, 48000u);
    DeleteMediaType(type);
    EXPECT_EQ(types->Next(1, &type, nullptr), S_FALSE);

    // Pins hand out their filter, and FindPin finds them by id.
    PIN_INFO info{};
    ASSERT_EQ(pins[1]->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(info.pFilter, filter.Get());
    EXPECT_EQ(std::u16string(info.achName), u"Still");
    info.pFilter->Release();
    ComPtr<IPin> found;
    EXPECT_EQ(filter->FindPin(u"2", found.GetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), pins[2].Get());
    EXPECT_EQ(filter->FindPin(u"9", found.ReleaseAndGetAddressOf()), VFW_E_NOT_FOUND);
}

TEST_F(DeviceFilterTest, StreamConfigListsCapabilitiesAndJournalsFormatChanges) {
    InstallFullCamera();
    ComPtr<IBaseFilter> filter = FilterAs<IBaseFilter>();
    auto pins = PinsOf(filter.Get());
    ComPtr<IAMStreamConfig> config = As<IAMStreamConfig>(pins[0].Get());
    ASSERT_TRUE(config);
    EXPECT_FALSE(As<IAMStreamConfig>(pins[1].Get()));

    int count = 0, size = 0;
    ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(size, 128);
    VIDEO_STREAM_CONFIG_CAPS caps{};
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(config->GetStreamCaps(1, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(caps.MaxOutputSize.cx, 1920);
    EXPECT_EQ(caps.MinFrameInterval, 166666);
    AM_MEDIA_TYPE* beyond = nullptr;
    EXPECT_EQ(config->GetStreamCaps(3, &beyond, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
    EXPECT_EQ(beyond, nullptr);

    // The MJPG capability at another frame time is accepted and becomes the format.
    reinterpret_cast<VIDEOINFOHEADER2*>(type->pbFormat)->AvgTimePerFrame = 400000;
    EXPECT_EQ(config->SetFormat(type), S_OK);
    AM_MEDIA_TYPE* current = nullptr;
    ASSERT_EQ(config->GetFormat(&current), S_OK);
    EXPECT_EQ(current->subtype, MEDIASUBTYPE_MJPG);
    EXPECT_EQ(VideoInfo2Of(*current)->AvgTimePerFrame, 400000);
    DeleteMediaType(current);

    // A size the pin does not offer, and a block too small for its format type, are refused.
    reinterpret_cast<VIDEOINFOHEADER2*>(type->pbFormat)->bmiHeader.biWidth = 1000;
    EXPECT_EQ(config->SetFormat(type), MakeHresult(0x80040200));
    type->cbFormat = 100;
    EXPECT_EQ(config->SetFormat(type), MakeHresult(0x80040200));
    type->cbFormat = 112;
    DeleteMediaType(type);
    EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);

    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].operation, "SetFormat");
    EXPECT_EQ(journal[0].detail, GuidText(MEDIASUBTYPE_MJPG) + ",1920x1080,400000");
    EXPECT_EQ(journal[0].result, S_OK);
    EXPECT_EQ(journal[1].result, MakeHresult(0x80040200));
}

TEST_F(DeviceFilterTest, ConnectionMediaTypeOnlyForConnectedPins) {
    InstallFullCamera();
    ComPtr<IBaseFilter> filter = FilterAs<IBaseFilter>();
    auto pins = PinsOf(filter.Get());
    AM_MEDIA_TYPE type{};
    EXPECT_EQ(pins[0]->ConnectionMediaType(&type), VFW_E_NOT_CONNECTED);
    WithDevice(kFilterCamera, [](DeviceEntry& entry) {
        entry.pins[0].connected = true;
        return S_OK;
    });
    ASSERT_EQ(pins[0]->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(VideoInfoOf(type)->bmiHeader.biWidth, 640);
    FreeMediaType(type);
}

TEST_F(DeviceFilterTest, CameraControlsKeepRangesAndRefuseValuesOutsideThem) {
    InstallFullCamera();
    ComPtr<IAMCameraControl> camera = FilterAs<IAMCameraControl>();
    ASSERT_TRUE(camera);
    long min = 0, max = 0, step = 0, def = 0, caps = 0;
    ASSERT_EQ(camera->GetRange(CameraControl_Exposure, &min, &max, &step, &def, &caps), S_OK);
    EXPECT_EQ(min, -13);
    EXPECT_EQ(max, -1);
    EXPECT_EQ(def, -6);
    EXPECT_EQ(caps, 3);
    EXPECT_EQ(camera->GetRange(CameraControl_Zoom, &min, &max, &step, &def, &caps),
              E_PROP_ID_UNSUPPORTED);

    EXPECT_EQ(camera->Set(CameraControl_Exposure, -8, CameraControl_Flags_Manual), S_OK);
    EXPECT_EQ(camera->Set(CameraControl_Exposure, 0, CameraControl_Flags_Manual), E_INVALIDARG);
    long value = 0, flags = 0;
    ASSERT_EQ(camera->Get(CameraControl_Exposure, &value, &flags), S_OK);
    EXPECT_EQ(value, -8);
    EXPECT_EQ(flags, CameraControl_Flags_Manual);

    // A second filter of the same device sees the device's values.
    ComPtr<IAMVideoProcAmp> picture = FilterAs<IAMVideoProcAmp>();
    EXPECT_EQ(picture->Set(VideoProcAmp_Brightness, 200, 2), S_OK);
    ASSERT_EQ(FilterAs<IAMCameraControl>()->Get(CameraControl_Exposure, &value, &flags), S_OK);
    EXPECT_EQ(value, -8);

    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].detail, "CameraControl 4,-8,2");
    EXPECT_EQ(journal[1].result, E_INVALIDARG);
    EXPECT_EQ(journal[2].detail, "VideoProcAmp 0,200,2");
    EXPECT_EQ(journal[2].operation, "Set");
}

TEST_F(DeviceFilterTest, OnlyTheInterfacesTheEntryOffersAreAnswered) {
    CatalogueBuilder().Camera(kFilterCamera, u"Plain").Install();
    ComPtr<IBaseFilter> filter = FilterAs<IBaseFilter>();
    EXPECT_FALSE(As<IAMCameraControl>(filter.Get()));
    EXPECT_FALSE(As<IAMVideoProcAmp>(filter.Get()));
    EXPECT_FALSE(As<IKsPropertySet>(filter.Get()));
    EXPECT_FALSE(As<IAMAnalogVideoDecoder>(filter.Get()));
    EXPECT_TRUE(As<IPersist>(filter.Get()));
    EXPECT_TRUE(As<IMediaFilter>(filter.Get()));
    EXPECT_FALSE(FilterAs<IBaseFilter>(u"@device:sw:unknown", VFW_E_NOT_FOUND));
}

TEST_F(DeviceFilterTest, RemovedDeviceAnswersNotConnected) {
    InstallFullCamera();
    ComPtr<IAMCameraControl> camera = FilterAs<IAMCameraControl>();
    ASSERT_EQ(RemoveDevice(kFilterCamera), S_OK);
    long value = 0, flags = 0;
    EXPECT_EQ(camera->Get(CameraControl_Exposure, &value, &flags), HRESULT_DEVICE_NOT_CONNECTED);
}

TEST_F(DeviceFilterTest, CrossbarRoutesBetweenPinsOfTheSameKind) {
    CrossbarEntry crossbar;
    crossbar.inputs = {{PhysConn_Video_SerialDigital, 2},
                       {PhysConn_Video_Composite, 3},
                       {PhysConn_Audio_SPDIFDigital, 0},
                       {PhysConn_Audio_Line, 1}};
    crossbar.outputs = {{PhysConn_Video_VideoDecoder, 1}, {PhysConn_Audio_AudioDecoder, 0}};
    CatalogueBuilder().Camera(kFilterCamera, u"Card").Crossbar(crossbar).Install();
    ComPtr<IAMCrossbar> xbar;
    ASSERT_EQ(CreateDeviceCrossbar(kFilterCamera, 0, xbar.GetAddressOf()), S_OK);
    EXPECT_EQ(CreateDeviceCrossbar(kFilterCamera, 1, xbar.ReleaseAndGetAddressOf()),
              VFW_E_NOT_FOUND);
    ASSERT_EQ(CreateDeviceCrossbar(kFilterCamera, 0, xbar.ReleaseAndGetAddressOf()), S_OK);

    long outputs = 0, inputs = 0;
    ASSERT_EQ(xbar->get_PinCounts(&outputs, &inputs), S_OK);
    EXPECT_EQ(outputs, 2);
    EXPECT_EQ(inputs, 4);
    long related = 0, type = 0;
    ASSERT_EQ(xbar->get_CrossbarPinInfo(TRUE, 2, &related, &type), S_OK);
    EXPECT_EQ(type, PhysConn_Audio_SPDIFDigital);
    EXPECT_EQ(related, 0);
    ASSERT_EQ(xbar->get_CrossbarPinInfo(FALSE, 1, &related, &type), S_OK);
    EXPECT_EQ(type, PhysConn_Audio_AudioDecoder);
    EXPECT_EQ(xbar->get_CrossbarPinInfo(FALSE, 2, &related, &type), E_INVALIDARG);

    long input = 0;
    ASSERT_EQ(xbar->get_IsRoutedTo(0, &input), S_OK);
    EXPECT_EQ(input, -1);
    EXPECT_EQ(xbar->CanRoute(0, 1), S_OK);
    EXPECT_EQ(xbar->CanRoute(0, 2), S_FALSE);
    EXPECT_EQ(xbar->Route(0, 1), S_OK);
    EXPECT_EQ(xbar->Route(1, 0), E_FAIL);
    EXPECT_EQ(xbar->Route(1, 4), E_INVALIDARG);
    ASSERT_EQ(xbar->get_IsRoutedTo(0, &input), S_OK);
    EXPECT_EQ(input, 1);

    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].operation, "Route");
    EXPECT_EQ(journal[0].detail, "0:0,1");
    EXPECT_EQ(journal[1].result, E_FAIL);
}

const GUID kVendorSet{0x1BD55918, 0xBAF5, 0x4781, {0x8D, 0x76, 0xE0, 0xA0, 0xA5, 0xE1, 0xD2, 0xB8}};

TEST_F(DeviceFilterTest, KsPropertiesAreFixedSizeBlocks) {
    KsValueEntry size;
    size.set = kVendorSet;
    size.id = 0;
    size.value = std::vector<BYTE>(16, 0);
    KsValueEntry command;
    command.set = kVendorSet;
    command.id = 0;
    command.instancePrefix = {0x01, 0x40, 0x38, 0x38};
    command.value = std::vector<BYTE>(8, 0xAA);
    CatalogueBuilder().Camera(kFilterCamera, u"Box").KsValue(size).KsValue(command).Install();
    ComPtr<IKsPropertySet> properties = FilterAs<IKsPropertySet>();
    ASSERT_TRUE(properties);

    BYTE block[16] = {2, 0, 0, 0, 0x80, 0x07};
    EXPECT_EQ(properties->Set(kVendorSet, 0, nullptr, 0, block, sizeof block), S_OK);
    BYTE read[16] = {};
    DWORD returned = 0;
    ASSERT_EQ(properties->Get(kVendorSet, 0, nullptr, 0, read, sizeof read, &returned), S_OK);
    EXPECT_EQ(returned, 16u);
    EXPECT_EQ(std::memcmp(read, block, sizeof block), 0);
    // A buffer too small for the block is refused and told the size.
    EXPECT_EQ(properties->Get(kVendorSet, 0, nullptr, 0, read, 8, &returned),
              HRESULT_FROM_WIN32(ERROR_MORE_DATA));
    EXPECT_EQ(returned, 16u);
    // The instance data chooses the command's own block.
    DWORD instance[2] = {0x38384001, 0};
    ASSERT_EQ(
        properties->Get(kVendorSet, 0, instance, sizeof instance, read, sizeof read, &returned),
        S_OK);
    EXPECT_EQ(returned, 8u);
    EXPECT_EQ(read[0], 0xAA);
    const GUID otherSet{1, 2, 3, {4}};
    EXPECT_EQ(properties->Get(otherSet, 0, nullptr, 0, read, sizeof read, &returned),
              E_PROP_SET_UNSUPPORTED);
    EXPECT_EQ(properties->Get(kVendorSet, 7, nullptr, 0, read, sizeof read, &returned),
              E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(properties->Set(kVendorSet, 0, nullptr, 0, nullptr, 4), E_POINTER);

    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 1u);  // a call refused before reaching the device is not
    EXPECT_EQ(journal[0].operation, "KsProperty");
    EXPECT_EQ(journal[0].detail, GuidText(kVendorSet) + ",0,,02000000800700000000000000000000");
}

// A written block, and the instance data that chooses it, are taken up to 64 KiB and refused one
// byte past, before they reach the device.
TEST_F(DeviceFilterTest, KsPropertyWritesAreTakenUpToTheirLimitAndRefusedOneBytePast) {
    KsValueEntry value;
    value.set = kVendorSet;
    value.id = 0;
    value.value = std::vector<BYTE>(16, 0);
    CatalogueBuilder().Camera(kFilterCamera, u"Box").KsValue(value).Install();
    ComPtr<IKsPropertySet> properties = FilterAs<IKsPropertySet>();
    ASSERT_TRUE(properties);
    std::vector<BYTE> longest(65536, 0x5A);
    std::vector<BYTE> longer(65537, 0x5A);
    BYTE small[16] = {};
    EXPECT_EQ(properties->Set(kVendorSet, 0, nullptr, 0, longest.data(), 65536), S_OK);
    EXPECT_EQ(properties->Set(kVendorSet, 0, nullptr, 0, longer.data(), 65537), E_INVALIDARG);
    EXPECT_EQ(properties->Set(kVendorSet, 0, longer.data(), 65537, small, sizeof small),
              E_INVALIDARG);
    std::vector<BYTE> read(65537);
    DWORD returned = 0;
    ASSERT_EQ(properties->Get(kVendorSet, 0, nullptr, 0, read.data(), 65537, &returned), S_OK);
    EXPECT_EQ(returned, 65536u);
    EXPECT_EQ(DeviceJournal().size(), 1u) << "refused writes never reach the device";
}

TEST_F(DeviceFilterTest, ExtensionUnitPropertiesAreReachedThroughTheirNode) {
    KsValueEntry unit;
    unit.set = kVendorSet;
    unit.id = 3;
    unit.node = 1;
    unit.value = {7, 0, 0, 0};
    DeviceEntry camera;
    camera.category = GUID{};
    camera.displayName = kFilterCamera;
    camera.topologyNodes = {GUID{}, KSNODETYPE_DEV_SPECIFIC};
    CatalogueBuilder().Device(camera).KsValue(unit).Install();
    ComPtr<IKsTopologyInfo> topology = FilterAs<IKsTopologyInfo>();
    ComPtr<IKsControl> control = FilterAs<IKsControl>();
    DWORD nodes = 0;
    ASSERT_EQ(topology->get_NumNodes(&nodes), S_OK);
    EXPECT_EQ(nodes, 2u);
    GUID type{};
    ASSERT_EQ(topology->get_NodeType(1, &type), S_OK);
    EXPECT_EQ(type, KSNODETYPE_DEV_SPECIFIC);
    EXPECT_EQ(topology->get_NodeType(2, &type), E_INVALIDARG);

    KSP_NODE request{{kVendorSet, 0, KSPROPERTY_TYPE_SETSUPPORT | KSPROPERTY_TYPE_TOPOLOGY}, 0, 0};
    ULONG returned = 0;
    EXPECT_EQ(control->KsProperty(&request.Property, sizeof request, nullptr, 0, &returned),
              E_PROP_SET_UNSUPPORTED);
    request.NodeId = 1;
    EXPECT_EQ(control->KsProperty(&request.Property, sizeof request, nullptr, 0, &returned), S_OK);
    request.Property = {kVendorSet, 3, KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_TOPOLOGY};
    LONG value = 0;
    ASSERT_EQ(
        control->KsProperty(&request.Property, sizeof request, &value, sizeof value, &returned),
        S_OK);
    EXPECT_EQ(value, 7);
    // A topology request shorter than KSP_NODE is refused.
    EXPECT_EQ(
        control->KsProperty(&request.Property, sizeof(KSPROPERTY), &value, sizeof value, &returned),
        E_INVALIDARG);
}

TEST_F(DeviceFilterTest, EnabledKsEventsAreSignalledUntilDisabled) {
    const GUID autoUpdate{
        0xDB47DE20, 0xF628, 0x11D1, {0xBA, 0x41, 0x00, 0xA0, 0xC9, 0x0D, 0x2B, 0x05}};
    KsValueEntry any;
    any.set = kVendorSet;
    CatalogueBuilder().Camera(kFilterCamera, u"Webcam").KsValue(any).Install();
    ComPtr<IKsControl> control = FilterAs<IKsControl>();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    KSEVENT request{autoUpdate, 1, 0};
    KSEVENTDATA data{};
    data.NotificationType = KSEVENTF_EVENT_HANDLE;
    data.EventHandle.Event = event;
    ULONG returned = 0;
    ASSERT_EQ(control->KsEvent(&request, sizeof request, &data, sizeof data, &returned), S_OK);
    EXPECT_EQ(SignalDeviceEvent(kFilterCamera, autoUpdate, 2), 0);
    EXPECT_EQ(SignalDeviceEvent(kFilterCamera, autoUpdate, 1), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // Disabling passes no event, only the data naming the handle.
    ASSERT_EQ(control->KsEvent(nullptr, 0, &data, sizeof data, &returned), S_OK);
    EXPECT_EQ(control->KsEvent(nullptr, 0, &data, sizeof data, &returned),
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(SignalDeviceEvent(kFilterCamera, autoUpdate, 1), 0);
    EXPECT_EQ(control->KsEvent(&request, sizeof request, &data, 16, &returned), E_INVALIDARG);
    CloseHandle(event);
}

TEST_F(DeviceFilterTest, ScriptedFailuresAnswerInsteadOfTheDevice) {
    InstallFullCamera();
    ScriptDeviceCall({kFilterCamera, "Set", "CameraControl 4,", E_ACCESSDENIED, Blocking::None, 1});
    ComPtr<IAMCameraControl> camera = FilterAs<IAMCameraControl>();
    EXPECT_EQ(camera->Set(CameraControl_Exposure, -5, 2), E_ACCESSDENIED);
    EXPECT_EQ(camera->Set(CameraControl_Exposure, -5, 2), S_OK);  // used up
    long value = 0, flags = 0;
    ASSERT_EQ(camera->Get(CameraControl_Exposure, &value, &flags), S_OK);
    EXPECT_EQ(value, -5);
}

TEST_F(DeviceFilterTest, CapturePinIsFoundByCategoryAndType) {
    InstallFullCamera();
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                               uuidof<ICaptureGraphBuilder2>(),
                               reinterpret_cast<void**>(builder.GetAddressOf())),
              S_OK);
    ComPtr<IBaseFilter> filter = FilterAs<IBaseFilter>();
    auto pins = PinsOf(filter.Get());
    ComPtr<IPin> pin;
    EXPECT_EQ(builder->FindPin(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio,
                               TRUE, 0, pin.GetAddressOf()),
              S_OK);
    EXPECT_EQ(pin.Get(), pins[0].Get());
    EXPECT_EQ(builder->FindPin(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE,
                               &MEDIATYPE_Interleaved, TRUE, 0, pin.ReleaseAndGetAddressOf()),
              E_FAIL);
    EXPECT_EQ(builder->FindPin(filter.Get(), PINDIR_OUTPUT, nullptr, nullptr, FALSE, 1,
                               pin.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(pin.Get(), pins[1].Get());
    // A pin as the source must match itself.
    EXPECT_EQ(builder->FindPin(pins[1].Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, nullptr, FALSE,
                               0, pin.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(builder->FindPin(pins[2].Get(), PINDIR_OUTPUT, nullptr, nullptr, FALSE, 0,
                               pin.ReleaseAndGetAddressOf()),
              E_FAIL);
}

// {39F50F4C-99E1-464A-B6F9-D605B4FB5918}, a capture card's software filter.
constexpr CLSID kCardFilterClass{
    0x39F50F4C, 0x99E1, 0x464A, {0xB6, 0xF9, 0xD6, 0x05, 0xB4, 0xFB, 0x59, 0x18}};
constexpr char16_t kCardFilter[] =
    u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{39F50F4C-99E1-464A-B6F9-D605B4FB5918}";

DeviceEntry CardFilter() {
    DeviceEntry card;
    card.category = CLSID_VideoInputDeviceCategory;
    card.displayName = kCardFilter;
    card.filterClass = kCardFilterClass;
    card.createdByClass = true;
    card.vendorInterfaces = {uuidof<ICaptureCardDeviceList>(), uuidof<ICaptureCardDeviceState>()};
    card.vendorDeviceRecords = {std::vector<BYTE>{1, 2, 3}, std::vector<BYTE>(2000, 7)};
    card.vendorStateRecord = {9, 8};
    return card;
}

TEST_F(DeviceFilterTest, AFilterMadeByClassIsTheFirstCatalogueDeviceOfThatClass) {
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(kCardFilterClass, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                               reinterpret_cast<void**>(filter.GetAddressOf())),
              REGDB_E_CLASSNOTREG);
    DeviceEntry other = CardFilter();
    other.displayName = kFilterCamera;
    other.createdByClass = false;  // enumerated only
    CatalogueBuilder().Device(other).Device(CardFilter()).Install();
    ASSERT_EQ(CoCreateInstance(kCardFilterClass, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                               reinterpret_cast<void**>(filter.GetAddressOf())),
              S_OK);
    CLSID made{};
    ASSERT_EQ(filter->GetClassID(&made), S_OK);
    EXPECT_EQ(made, kCardFilterClass);
    FILTER_INFO info{};
    ASSERT_EQ(filter->QueryFilterInfo(&info), S_OK);
    filter.Reset();

    // Once the device is gone the class answers as not registered, also after the class table
    // was filled again.
    ASSERT_EQ(RemoveDevice(kCardFilter), S_OK);
    RegisterDirectShowClasses();
    EXPECT_EQ(CreateDeviceFilterByClass(kCardFilterClass, uuidof<IBaseFilter>(),
                                        reinterpret_cast<void**>(filter.GetAddressOf())),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(filter, nullptr);
}

TEST_F(DeviceFilterTest, ACaptureCardFilterHandsOutItsDeviceRecordsAndState) {
    CatalogueBuilder().Device(CardFilter()).Install();
    ComPtr<ICaptureCardDeviceList> list = FilterAs<ICaptureCardDeviceList>(kCardFilter);
    ComPtr<ICaptureCardDeviceState> state = FilterAs<ICaptureCardDeviceState>(kCardFilter);
    ASSERT_TRUE(list && state);
    ULONG count = 0;
    ASSERT_EQ(list->GetDeviceCount(&count), S_OK);
    EXPECT_EQ(count, 2u);
    // A shorter record leaves the rest of the caller's block; a longer one is cut.
    std::vector<BYTE> record(8, 0xEE);
    ASSERT_EQ(list->GetDeviceDescription(0, record.data(), 8), S_OK);
    EXPECT_EQ(record, (std::vector<BYTE>{1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    ASSERT_EQ(list->GetDeviceDescription(1, record.data(), 8), S_OK);
    EXPECT_EQ(record, std::vector<BYTE>(8, 7));
    EXPECT_EQ(list->GetDeviceDescription(2, record.data(), 8), E_INVALIDARG);
    std::vector<BYTE> stateRecord(3, 0);
    ASSERT_EQ(state->GetState(stateRecord.data(), 3), S_OK);
    EXPECT_EQ(stateRecord, (std::vector<BYTE>{9, 8, 0}));
    // The driver's calls can be made to fail.
    ScriptDeviceCall({kCardFilter, "DeviceCount", "", E_FAIL, Blocking::None, 1});
    EXPECT_EQ(list->GetDeviceCount(&count), E_FAIL);
    // A camera without the interfaces does not answer them.
    InstallFullCamera();
    FilterAs<ICaptureCardDeviceList>(kFilterCamera, E_NOINTERFACE);
}

TEST_F(DeviceFilterTest, AGreenScreenFilterKeepsAndJournalsItsSegmentation) {
    DeviceEntry filter = CardFilter();
    filter.vendorInterfaces = {uuidof<IGreenScreenFilterSettings>()};
    CatalogueBuilder().Device(filter).Install();
    ComPtr<IGreenScreenFilterSettings> settings = FilterAs<IGreenScreenFilterSettings>(kCardFilter);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->SetSegmentation(7), S_OK);
    LONG value = 0;
    EXPECT_EQ(settings->GetSegmentation(&value), S_OK);
    EXPECT_EQ(value, 7);
    const std::vector<DeviceCall> journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].operation, "SetSegmentation");
    EXPECT_EQ(journal[0].detail, "7");
}

TEST_F(DeviceFilterTest, AFileSourceOpensOnlyWhatItKnows) {
    DeviceEntry source = CardFilter();
    source.fileSource = true;
    CatalogueBuilder().Device(source).Install();
    ComPtr<IFileSourceFilter> any = FilterAs<IFileSourceFilter>(kCardFilter);
    EXPECT_EQ(any->Load(u"whatever", nullptr), S_OK);

    source.loadableFiles = {u"@device:pnp:\\\\?\\usb#vid_8086&pid_0a66#cam"};
    CatalogueBuilder().Device(source).Install();
    ComPtr<IFileSourceFilter> known = FilterAs<IFileSourceFilter>(kCardFilter);
    EXPECT_EQ(known->Load(u"@DEVICE:PNP:\\\\?\\USB#VID_8086&PID_0A66#CAM", nullptr), S_OK);
    EXPECT_EQ(known->Load(u"@device:pnp:\\\\?\\usb#vid_046d#other", nullptr),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    LPOLESTR loaded = nullptr;
    ASSERT_EQ(known->GetCurFile(&loaded, nullptr), S_OK);
    EXPECT_EQ(std::u16string(loaded), u"@DEVICE:PNP:\\\\?\\USB#VID_8086&PID_0A66#CAM");
    CoTaskMemFree(loaded);
}

}  // namespace
}  // namespace haldor::devices::testing
