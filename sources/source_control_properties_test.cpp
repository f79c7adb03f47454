// The names that reach a capture device's filters (camera and picture controls, crossbars,
// extension units), the device's camera record ("global:"), and what a camera record keeps of
// the device.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/script_sink_test_support.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/text/convert.h"
#include "sources/device_control_values.h"
#include "sources/source_property_test_support.h"

namespace source_control_properties_test {

using haldor::testing::ScriptedGraph;

// Camera and picture controls from one table: property -> value and flags; a property not in
// the table is not supported. Once unplugged every call answers that the device is gone.
class ControlTable final : public ComObject<IAMCameraControl, IAMVideoProcAmp> {
public:
    struct Control {
        long value = 0;
        long flags = 0;
    };
    std::map<long, Control> controls;
    bool unplugged = false;
    std::vector<std::string> sets;

    HRESULT GetRange(long property, long* min, long* max, long* delta, long* defaultValue,
                     long* caps) override {
        if (const HRESULT hr = Refusal(property); hr != S_OK) {
            return hr;
        }
        *min = -10;
        *max = 10;
        *delta = 1;
        *defaultValue = 0;
        *caps = CameraControl_Flags_Auto | CameraControl_Flags_Manual;
        return S_OK;
    }
    HRESULT Set(long property, long value, long flags) override {
        if (const HRESULT hr = Refusal(property); hr != S_OK) {
            return hr;
        }
        sets.push_back(std::to_string(property) + "=" + std::to_string(value) + "/" +
                       std::to_string(flags));
        controls[property] = Control{value, flags};
        return S_OK;
    }
    HRESULT Get(long property, long* value, long* flags) override {
        if (const HRESULT hr = Refusal(property); hr != S_OK) {
            return hr;
        }
        *value = controls[property].value;
        *flags = controls[property].flags;
        return S_OK;
    }

private:
    HRESULT Refusal(long property) const {
        if (unplugged) {
            return HRESULT_DEVICE_NOT_CONNECTED;
        }
        return controls.count(property) != 0 ? S_OK : E_PROP_ID_UNSUPPORTED;
    }
};

// A crossbar of `inputs` inputs; routing[i] is the input output i shows (-1 none). Routes to an
// input it lacks fail and change nothing.
class TableCrossbar final : public ComObject<IAMCrossbar> {
public:
    std::vector<long> routing{0, -1};
    long inputs = 3;
    int routeCalls = 0;

    HRESULT get_PinCounts(long* outputCount, long* inputCount) override {
        *outputCount = static_cast<long>(routing.size());
        *inputCount = inputs;
        return S_OK;
    }
    HRESULT CanRoute(long output, long input) override {
        return ValidOutput(output) && input >= 0 && input < inputs ? S_OK : S_FALSE;
    }
    HRESULT Route(long output, long input) override {
        ++routeCalls;
        if (CanRoute(output, input) != S_OK) {
            return E_INVALIDARG;
        }
        routing[static_cast<std::size_t>(output)] = input;
        return S_OK;
    }
    HRESULT get_IsRoutedTo(long output, long* input) override {
        if (!ValidOutput(output)) {
            return E_INVALIDARG;
        }
        *input = routing[static_cast<std::size_t>(output)];
        return *input >= 0 ? S_OK : S_FALSE;
    }
    HRESULT get_CrossbarPinInfo(BOOL isInput, long index, long* related, long* type) override {
        if (index < 0 || index >= (isInput ? inputs : static_cast<long>(routing.size()))) {
            return E_INVALIDARG;
        }
        *related = isInput ? 100 + index : 200 + index;
        *type = isInput ? PhysConn_Video_Composite : PhysConn_Video_VideoDecoder;
        return S_OK;
    }

private:
    bool ValidOutput(long output) const {
        return output >= 0 && output < static_cast<long>(routing.size());
    }
};

// Kernel-streaming nodes: their types, the property sets each supports, and one 32-bit value
// per (set, id). Every request's KSP_NODE is kept.
class ExtensionUnits final : public ComObject<IKsControl, IKsTopologyInfo> {
public:
    std::vector<GUID> nodeTypes;
    std::map<ULONG, GUID> supportedSet;  // node -> the set it supports
    std::map<ULONG, LONG> values;        // property id -> value
    std::vector<KSP_NODE> requests;
    HRESULT nodeTypeFailure = S_OK;

    HRESULT KsProperty(KSPROPERTY* property, ULONG length, LPVOID data, ULONG dataLength,
                       ULONG* returned) override {
        if (length != sizeof(KSP_NODE)) {
            return E_INVALIDARG;
        }
        const KSP_NODE request = *reinterpret_cast<KSP_NODE*>(property);
        requests.push_back(request);
        const auto supported = supportedSet.find(request.NodeId);
        if (supported == supportedSet.end() || supported->second != request.Property.Set) {
            return E_PROP_SET_UNSUPPORTED;
        }
        const ULONG kind = request.Property.Flags & ~KSPROPERTY_TYPE_TOPOLOGY;
        if (kind == KSPROPERTY_TYPE_SETSUPPORT) {
            return data == nullptr && dataLength == 0 ? S_OK : E_INVALIDARG;
        }
        if (dataLength != sizeof(LONG)) {
            return E_INVALIDARG;
        }
        if (kind == KSPROPERTY_TYPE_GET) {
            *static_cast<LONG*>(data) = values[request.Property.Id];
        } else {
            values[request.Property.Id] = *static_cast<LONG*>(data);
        }
        *returned = sizeof(LONG);
        return S_OK;
    }
    HRESULT KsEvent(KSEVENT*, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT get_NumNodes(DWORD* count) override {
        *count = static_cast<DWORD>(nodeTypes.size());
        return S_OK;
    }
    HRESULT get_NodeType(DWORD index, GUID* type) override {
        if (FAILED(nodeTypeFailure)) {
            return nodeTypeFailure;
        }
        *type = nodeTypes[index];
        return S_OK;
    }
};

constexpr GUID kVendorSet{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr WCHAR kVendorSetText[] = u"{11223344-5566-7788-0102-030405060708}";

class DeviceControlTest : public SourcePropertyTest {
protected:
    void SetUp() override {
        SourcePropertyTest::SetUp();
        source->type = SOURCE_KIND_CAPTURE_DEVICE;
        source->item = u"@device:pnp:\\\\?\\usb#cam";
        graph = GiveGraph();
    }
    void TearDown() override {
        dialog.presentation.global.cameras.clear();
        SourcePropertyTest::TearDown();
    }
    template <class Object>
    void Attach(const WCHAR* part, const ComPtr<Object>& object) {
        graph->parts[part] = ComPtr<IUnknown>(object->GetOwner());
    }
    const CVideoPlaceGlobalCam* Record() {
        return dialog.FindCameraRecord(source->BuildObjectId());
    }

    ComPtr<ScriptedGraph> graph;
};

TEST_F(DeviceControlTest, RangeAndValueRequestsOfBothControls) {
    const ComPtr<ControlTable> controls(new ControlTable);
    controls->controls[CameraControl_Zoom] = {4, CameraControl_Flags_Manual};
    Attach(u"Live:VideoSource", controls);
    const struct {
        const WCHAR* name;
        bool get;
        const WCHAR* value;
        HRESULT result;
        const char16_t* answer;  // null: the value is not looked at
    } cases[] = {
        {u"IAMCameraControl:range:3", true, u"", S_OK,
         u"hr=0,min=-10,max=10,delta=1,default=0,caps=3"},
        // An unsupported property answers the device's code, with the call itself succeeding.
        {u"IAMVideoProcAmp:range:9", true, u"", S_OK,
         u"hr=2147943570,min=0,max=0,delta=0,default=0,caps=0"},
        {u"IAMVideoProcAmp:range:3", false, u"1", E_INVALIDARG, nullptr},
        {u"IAMCameraControl:value:3", true, u"", S_OK, u"4,2"},
        {u"IAMCameraControl:value:8", true, u"", E_PROP_ID_UNSUPPORTED, u"0,0"},
        {u"IAMCameraControl:value:3", false, u"5", S_OK, nullptr},
        {u"IAMVideoProcAmp:value:3", false, u"5,2", S_OK, nullptr},
        {u"IAMVideoProcAmp:value:3", false, u"", S_OK, nullptr},
        {u"IAMCameraControl:value:8", false, u"1", E_PROP_ID_UNSUPPORTED, nullptr},
        {u"IAMCameraControl:other:3", true, u"", kSourceNameUnknown, nullptr},
        {u"IAMCameraControl:", true, u"", kSourceNameUnknown, nullptr},
    };
    for (const auto& c : cases) {
        CString value(c.value);
        EXPECT_EQ(DispatchSourceProperty(*source, c.name, value, c.get, 255), c.result)
            << Narrow(CString(c.name));
        if (c.answer != nullptr) {
            EXPECT_EQ(std::u16string(value.GetString()), c.answer) << Narrow(CString(c.name));
        }
    }
    EXPECT_EQ(controls->sets, (std::vector<std::string>{"3=5/0", "3=5/2", "3=0/0"}));
}

TEST_F(DeviceControlTest, ControlsNeedTheGraphAndTheInterface) {
    std::u16string value;
    EXPECT_EQ(Get(u"IAMCameraControl:value:0", value), VFW_E_NOT_FOUND);
    Attach(u"Live:VideoSource", ComPtr<TableCrossbar>(new TableCrossbar));
    EXPECT_EQ(Get(u"IAMCameraControl:value:0", value), E_NOINTERFACE);
    source->graphObject.Reset();
    EXPECT_EQ(Get(u"IAMVideoProcAmp:value:0", value), E_INVALIDARG);
    EXPECT_EQ(Get(u"IAMCrossbar_1:pincounts", value), E_INVALIDARG);
    EXPECT_EQ(Get(u"LiveSrcExt:{11223344-5566-7788-0102-030405060708}:1", value), E_INVALIDARG);
}

// A value list as long as a page cares to send is read in one walk; only two numbers count.
TEST_F(DeviceControlTest, AValueOfAMillionPiecesTakesItsFirstTwo) {
    const ComPtr<ControlTable> controls(new ControlTable);
    controls->controls[CameraControl_Focus] = {};
    Attach(u"Live:VideoSource", controls);
    std::u16string huge = u"7,1";
    huge.append(1'000'000, u',');
    ASSERT_EQ(Set(u"IAMCameraControl:value:6", huge.c_str()), S_OK);
    EXPECT_EQ(controls->sets, (std::vector<std::string>{"6=7/1"}));
}

TEST_F(DeviceControlTest, CrossbarRequests) {
    const ComPtr<TableCrossbar> crossbar(new TableCrossbar);
    Attach(u"Live:VideoCrossbar1", crossbar);
    const struct {
        const WCHAR* name;
        bool get;
        HRESULT result;
        const char16_t* answer;
    } cases[] = {
        {u"IAMCrossbar_1:pincounts", true, S_OK, u"output=2,input=3"},
        {u"IAMCrossbar_1:pincounts", false, E_INVALIDARG, nullptr},
        {u"IAMCrossbar_1:pininfo_output:1", true, S_OK, u"hr=0,related=201,type=12"},
        {u"IAMCrossbar_1:pininfo_input:1", true, S_OK, u"hr=0,related=101,type=2"},
        {u"IAMCrossbar_1:pininfo_input:9", true, S_OK, u"hr=2147942487,related=0,type=0"},
        {u"IAMCrossbar_1:pininfo_input:1", false, E_INVALIDARG, nullptr},
        {u"IAMCrossbar_1:routedto:0", true, S_OK, u"hr=0,input=0"},
        {u"IAMCrossbar_1:routedto:1", true, S_OK, u"hr=1,input=-1"},
        {u"IAMCrossbar_1:routedto:0", false, E_INVALIDARG, nullptr},
        {u"IAMCrossbar_1:canroute:1:2", true, S_OK, u"hr=0"},
        {u"IAMCrossbar_1:canroute:1:7", true, S_OK, u"hr=1"},
        {u"IAMCrossbar_1:canroute:1", true, E_INVALIDARG, nullptr},
        {u"IAMCrossbar_1:canroute:1:2", false, E_INVALIDARG, nullptr},
        {u"IAMCrossbar_1:route:1", true, E_INVALIDARG, nullptr},
        {u"IAMCrossbar_1:route", false, kSourceNameUnknown, nullptr},
        {u"IAMCrossbar_1:swap", true, kSourceNameUnknown, nullptr},
        // The second crossbar is missing: the part's look-up answers.
        {u"IAMCrossbar_2:pincounts", true, VFW_E_NOT_FOUND, nullptr},
    };
    for (const auto& c : cases) {
        CString value;
        EXPECT_EQ(DispatchSourceProperty(*source, c.name, value, c.get, 255), c.result)
            << Narrow(CString(c.name));
        if (c.answer != nullptr) {
            EXPECT_EQ(std::u16string(value.GetString()), c.answer) << Narrow(CString(c.name));
        }
    }
    EXPECT_EQ(crossbar->routeCalls, 0);
}

// A set routes and keeps the routing in the device's record, also when the route fails; a get
// only says whether that route is in effect.
TEST_F(DeviceControlTest, RouteSetsKeepTheRoutingAndGetsRouteNothing) {
    const ComPtr<TableCrossbar> crossbar(new TableCrossbar);
    Attach(u"Live:VideoCrossbar2", crossbar);
    EXPECT_EQ(Get(u"IAMCrossbar_2:route:1:2"), u"hr=1");
    EXPECT_EQ(crossbar->routeCalls, 0);
    EXPECT_EQ(Record(), nullptr);

    ASSERT_EQ(Set(u"IAMCrossbar_2:route:1", u"2"), S_OK);
    EXPECT_EQ(Get(u"IAMCrossbar_2:route:1:2"), u"hr=0");
    ASSERT_NE(Record(), nullptr);
    EXPECT_EQ(Record()->xbarroute2, u"0,2");
    EXPECT_TRUE(Record()->xbarroute1.IsEmpty());

    crossbar->routing = {1, 2};
    EXPECT_EQ(Set(u"IAMCrossbar_2:route:0", u"9"), E_INVALIDARG);
    EXPECT_EQ(Record()->xbarroute2, u"1,2");
}

// While a page listens to the item, the announcement reads the name before and after the set;
// those reads route nothing, so the route asked for is the one that stays.
TEST_F(DeviceControlTest, ARouteSetWithAListenerEndsOnTheRouteAsked) {
    const ComPtr<TableCrossbar> crossbar(new TableCrossbar);
    Attach(u"Live:VideoCrossbar1", crossbar);
    CVideoItem* item = AddItem();
    OpenPage page;
    ASSERT_EQ(item->AddHandler(page.sink.Get(), nullptr, u""), S_OK);
    ASSERT_EQ(Set(u"IAMCrossbar_1:route:1:0", u"2"), S_OK);
    EXPECT_EQ(crossbar->routing[1], 2);
    EXPECT_EQ(crossbar->routeCalls, 1);
    ASSERT_EQ(page.browser->runs.size(), 1u);
    EXPECT_TRUE(
        page.browser->runs[0].script.ends_with(u"'IAMCrossbar_1:route:1:0', 'hr=1', 'hr=1');"))
        << Narrow(CString(page.browser->runs[0].script.c_str()));
}

TEST_F(DeviceControlTest, ExtensionUnitsAreFoundByTheirPropertySet) {
    const ComPtr<ExtensionUnits> units(new ExtensionUnits);
    units->nodeTypes = {GUID_NULL, KSNODETYPE_DEV_SPECIFIC, KSNODETYPE_DEV_SPECIFIC};
    units->supportedSet[2] = kVendorSet;
    Attach(u"Live:VideoSource", units);
    const std::u16string name = u"LiveSrcExt:" + std::u16string(kVendorSetText) + u":5";

    ASSERT_EQ(Set(name.c_str(), u"-42"), S_OK);
    EXPECT_EQ(units->values[5], -42);
    EXPECT_EQ(Get(name.c_str()), u"-42");
    // Two probes (nodes 1 and 2) then the request, for the set and for the get.
    ASSERT_EQ(units->requests.size(), 6u);
    EXPECT_EQ(units->requests[0].Property.Flags, 0x10000100u);
    EXPECT_EQ(units->requests[0].Property.Id, 0u);
    EXPECT_EQ(units->requests[0].NodeId, 1u);
    EXPECT_EQ(units->requests[2].Property.Flags, 0x10000002u);
    EXPECT_EQ(units->requests[2].Property.Id, 5u);
    EXPECT_EQ(units->requests[2].NodeId, 2u);
    EXPECT_EQ(units->requests[5].Property.Flags, 0x10000001u);
}

TEST_F(DeviceControlTest, ExtensionUnitFailures) {
    const ComPtr<ExtensionUnits> units(new ExtensionUnits);
    Attach(u"Live:VideoSource", units);
    const std::u16string name = u"LiveSrcExt:" + std::u16string(kVendorSetText) + u":5";
    std::u16string value;
    EXPECT_EQ(Get(name.c_str(), value), E_FAIL);  // no nodes
    units->nodeTypes = {KSNODETYPE_DEV_SPECIFIC};
    EXPECT_EQ(Get(name.c_str(), value), E_FAIL);  // no node supports the set
    units->nodeTypeFailure = E_ACCESSDENIED;
    EXPECT_EQ(Get(name.c_str(), value), E_ACCESSDENIED);
    EXPECT_EQ(Get(u"LiveSrcExt:{not-a-guid}:5", value), E_INVALIDARG);
    EXPECT_EQ(Get(u"LiveSrcExt:{11223344-5566-7788-0102-030405060708}", value), E_INVALIDARG);
}

TEST_F(DeviceControlTest, CameraRecordMembers) {
    std::u16string value;
    // A device the presentation keeps nothing for reads as a new record (no frame time chosen),
    // and reading makes no record.
    EXPECT_EQ(Get(u"global:frametime"), u"-1");
    EXPECT_EQ(Record(), nullptr);
    ASSERT_EQ(Set(u"global:frametime", u"1"), S_OK);
    ASSERT_NE(Record(), nullptr);
    EXPECT_EQ(Get(u"global:frametime"), u"100000");
    ASSERT_EQ(Set(u"global:frametime", u"333333"), S_OK);
    EXPECT_EQ(Record()->frametime, 333333);
    ASSERT_EQ(Set(u"global:width", u"-1280"), S_OK);
    EXPECT_EQ(Get(u"global:width"), u"-1280");
    ASSERT_EQ(Set(u"global:interlaceflags", u"4294967295"), S_OK);
    EXPECT_EQ(Get(u"global:interlaceflags"), u"4294967295");
    ASSERT_EQ(Set(u"global:xbarroute1", u"1,,0"), S_OK);
    EXPECT_EQ(Get(u"global:xbarroute1"), u"1,,0");
    ASSERT_EQ(Set(u"global:subtype", u"{32595559-0000-0010-8000-00AA00389B71}"), S_OK);
    EXPECT_EQ(Get(u"global:subtype"), u"{32595559-0000-0010-8000-00AA00389B71}");
    EXPECT_EQ(Set(u"global:subtype", u"YUY2"), E_INVALIDARG);
    EXPECT_EQ(Set(u"global:other", u"1"), kSourceNameUnknown);
    EXPECT_EQ(Get(u"global:other", value), kSourceNameUnknown);
}

TEST_F(DeviceControlTest, AnUnknownMemberSetStillMakesTheRecord) {
    EXPECT_EQ(Set(u"global:other", u"1"), kSourceNameUnknown);
    EXPECT_NE(Record(), nullptr);
}

TEST_F(DeviceControlTest, CameraErrorsComeFromTheSharedEntry) {
    EXPECT_EQ(Get(u"global:camerror"), u"unavailable");
    PreloadedSourceEntry& entry = dialog.m_preloadedSources[source->BuildObjectId()];
    entry.statusText = u"devicelost";
    entry.detailText = u"unplugged";
    EXPECT_EQ(Get(u"global:camerror"), u"devicelost");
    EXPECT_EQ(Get(u"global:camerror2"), u"unplugged");
    EXPECT_EQ(Set(u"global:camerror", u""), E_INVALIDARG);
    dialog.m_preloadedSources.clear();
}

TEST_F(DeviceControlTest, OnlyDevicesHaveACameraRecord) {
    source->type = SOURCE_KIND_MEDIA_FILE;
    std::u16string value;
    EXPECT_EQ(Get(u"global:width", value), E_UNEXPECTED);
    EXPECT_EQ(Set(u"global:width", u"1"), E_UNEXPECTED);
}

TEST(FormatControlValuesTest, ListsTheReadablePropertiesInOrder) {
    const ComPtr<ControlTable> controls(new ControlTable);
    controls->controls[0] = {1, 2};
    controls->controls[3] = {-4, 1};
    controls->controls[6] = {6, 0};
    controls->controls[25] = {9, 9};  // beyond the count asked for
    CString text(u"old");
    ASSERT_EQ(FormatControlValues(static_cast<IAMCameraControl*>(controls.Get()), text, 20), S_OK);
    EXPECT_EQ(text, u"0,1,2;3,-4,1;6,6,0");
    ASSERT_EQ(FormatControlValues(static_cast<IAMVideoProcAmp*>(controls.Get()), text, 0), S_OK);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(FormatControlValues(static_cast<IAMCameraControl*>(nullptr), text, 20), E_POINTER);
}

TEST(FormatControlValuesTest, AnUnpluggedDeviceKeepsTheSavedList) {
    const ComPtr<ControlTable> controls(new ControlTable);
    controls->controls[0] = {1, 2};
    controls->unplugged = true;
    CString text(u"0,5,2");
    EXPECT_EQ(FormatControlValues(static_cast<IAMCameraControl*>(controls.Get()), text, 20),
              HRESULT_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(text, u"0,5,2");
}

TEST(SaveDeviceSettingsToRecordTest, KeepsRoutesAndControlValuesOfTheParts) {
    const ComPtr<ScriptedGraph> graph(new ScriptedGraph);
    const ComPtr<TableCrossbar> crossbar(new TableCrossbar);
    crossbar->routing = {2, 1};
    const ComPtr<ControlTable> controls(new ControlTable);
    controls->controls[3] = {4, 2};
    controls->controls[15] = {1, 1};  // a camera control beyond the picture controls' ten
    graph->parts[u"Live:VideoCrossbar1"] = ComPtr<IUnknown>(crossbar->GetOwner());
    graph->parts[u"Live:VideoSource"] = ComPtr<IUnknown>(controls->GetOwner());
    CVideoPlaceGlobalCam record;
    record.xbarroute2 = u"kept";
    record.apersist = u"kept";
    ASSERT_EQ(SaveDeviceSettingsToRecord(graph.Get(), record), S_OK);
    EXPECT_EQ(record.xbarroute1, u"2,1");
    EXPECT_EQ(record.xbarroute2, u"kept");
    EXPECT_EQ(record.camctrl, u"3,4,2;15,1,1");
    EXPECT_EQ(record.vprocamp, u"3,4,2");
    EXPECT_EQ(record.apersist, u"kept");
    EXPECT_EQ(SaveDeviceSettingsToRecord(nullptr, record), E_POINTER);
}

}  // namespace source_control_properties_test
