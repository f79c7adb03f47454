// The names that reach a capture device's own filters: camera and picture controls, the two
// input crossbars, vendor extension-unit controls, and the camera record the presentation keeps
// for the device ("global:").
#include <algorithm>
#include <string_view>
#include <vector>

#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "common/util/text_helpers.h"
#include "common/util/text_split.h"
#include "devices/crossbar_routes.h"
#include "items/item_property_values.h"
#include "platform/base/guid_text.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/text/number_parse.h"
#include "records/object_id.h"
#include "sources/device_control_values.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;

// What follows the first ':' of `name`.
std::u16string_view AfterColon(std::u16string_view name) {
    const std::size_t colon = name.find(u':');
    return colon == std::u16string_view::npos ? std::u16string_view() : name.substr(colon + 1);
}

// The pieces of `request` split at every ':', at most `most` of them (the rest of the text is
// not needed), so a long request costs one walk.
std::vector<std::u16string_view> RequestPieces(std::u16string_view request, std::size_t most) {
    std::vector<std::u16string_view> pieces;
    ForEachPiece(request, u':', [&](std::u16string_view piece) {
        pieces.push_back(piece);
        return pieces.size() < most;
    });
    return pieces;
}

long PieceNumber(std::u16string_view piece) {
    return ParseLong(piece, 10);
}

template <class Control>
HRESULT ControlRequest(CVideoSource& source, std::u16string_view request, CString& value,
                       bool get) {
    if (!source.graphObject) {
        return E_INVALIDARG;
    }
    ComPtr<IUnknown> part;
    HRESULT hr = source.graphObject->FindPart(u"Live:VideoSource", 0, part.GetAddressOf());
    if (FAILED(hr) || !part) {
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    ComPtr<Control> control;
    hr = part.As(&control);
    if (FAILED(hr)) {
        return E_NOINTERFACE;
    }
    return ControlValueRequest(*control.Get(), request, value, get);
}

// ---- Crossbars ----

// The device's camera record, made when it keeps none yet; none for a source that is no device.
CVideoPlaceGlobalCam* DeviceCameraRecord(CVideoSource& source) {
    if (source.owner == nullptr || ClassifyDeviceSource(source) != kCaptureDeviceSharingKind) {
        return nullptr;
    }
    const CString id = source.BuildObjectId();
    return &source.owner->presentation.global.cameras.try_emplace(id, NewCameraRecord(id))
                .first->second;
}

// A set routes the output to the input the value names and keeps the crossbar's routing in the
// device's camera record, whatever the route answered. A get only says whether that route is
// the one in effect ("hr=0", else "hr=1"): the change announcement reads the name before and
// after every set, and a get that routed would undo the set it announces.
HRESULT AccessRoute(CVideoSource& source, IAMCrossbar& crossbar, int index,
                    std::u16string_view request, CString& value, bool get) {
    const std::vector<std::u16string_view> pieces = RequestPieces(request, 3);
    if (pieces.size() < (get ? 3u : 2u)) {
        return E_INVALIDARG;
    }
    const long output = PieceNumber(pieces[1]);
    if (get) {
        const long input = PieceNumber(pieces[2]);
        long routed = -1;
        HRESULT hr = crossbar.get_IsRoutedTo(output, &routed);
        if (SUCCEEDED(hr)) {
            hr = routed == input ? S_OK : S_FALSE;
        }
        value.Format(u"hr=%u", static_cast<UINT>(hr));
        return S_OK;
    }
    const HRESULT hr = crossbar.Route(output, PieceNumber(std::u16string_view(value.GetString())));
    if (CVideoPlaceGlobalCam* camera = DeviceCameraRecord(source)) {
        FormatCrossbarRouting(&crossbar, index == 1 ? camera->xbarroute1 : camera->xbarroute2);
    }
    return hr;
}

HRESULT AnswerPinInfo(IAMCrossbar& crossbar, BOOL input, std::u16string_view request,
                      CString& value) {
    long related = 0;
    long type = 0;
    const HRESULT hr =
        crossbar.get_CrossbarPinInfo(input, PieceNumber(AfterColon(request)), &related, &type);
    value.Format(u"hr=%u,related=%d,type=%d", static_cast<UINT>(hr), static_cast<int>(related),
                 static_cast<int>(type));
    return S_OK;
}

HRESULT CrossbarQuery(IAMCrossbar& crossbar, std::u16string_view request, CString& value) {
    if (request == u"pincounts") {
        long outputs = 0;
        long inputs = 0;
        const HRESULT hr = crossbar.get_PinCounts(&outputs, &inputs);
        value.Format(u"output=%d,input=%d", static_cast<int>(outputs), static_cast<int>(inputs));
        return hr;
    }
    if (request.starts_with(u"pininfo_output:")) {
        return AnswerPinInfo(crossbar, FALSE, request, value);
    }
    if (request.starts_with(u"pininfo_input:")) {
        return AnswerPinInfo(crossbar, TRUE, request, value);
    }
    if (request.starts_with(u"routedto:")) {
        long input = 0;
        const HRESULT hr = crossbar.get_IsRoutedTo(PieceNumber(AfterColon(request)), &input);
        value.Format(u"hr=%u,input=%d", static_cast<UINT>(hr), static_cast<int>(input));
        return S_OK;
    }
    // "canroute:" output ":" input
    const std::vector<std::u16string_view> pieces = RequestPieces(request, 3);
    if (pieces.size() < 3) {
        return E_INVALIDARG;
    }
    const HRESULT hr = crossbar.CanRoute(PieceNumber(pieces[1]), PieceNumber(pieces[2]));
    value.Format(u"hr=%u", static_cast<UINT>(hr));
    return S_OK;
}

HRESULT CrossbarRequest(CVideoSource& source, int index, std::u16string_view request,
                        CString& value, bool get) {
    if (!source.graphObject) {
        return E_INVALIDARG;
    }
    ComPtr<IUnknown> part;
    HRESULT hr = source.graphObject->FindPart(
        index == 1 ? u"Live:VideoCrossbar1" : u"Live:VideoCrossbar2", 0, part.GetAddressOf());
    if (FAILED(hr) || !part) {
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    ComPtr<IAMCrossbar> crossbar;
    hr = part.As(&crossbar);
    if (FAILED(hr)) {
        return hr;
    }
    if (request.starts_with(u"route:")) {
        return AccessRoute(source, *crossbar.Get(), index, request, value, get);
    }
    const bool query = request == u"pincounts" || request.starts_with(u"pininfo_output:") ||
                       request.starts_with(u"pininfo_input:") ||
                       request.starts_with(u"routedto:") || request.starts_with(u"canroute:");
    if (!query) {
        return kSourcePropertyNotFound;
    }
    return get ? CrossbarQuery(*crossbar.Get(), request, value) : E_INVALIDARG;
}

// ---- Vendor extension units ----

HRESULT ExtensionUnitProperty(IKsControl& control, const GUID& set, ULONG id, ULONG flags,
                              ULONG node, LONG* data) {
    KSP_NODE property{};
    property.Property.Set = set;
    property.Property.Id = id;
    property.Property.Flags = flags;
    property.NodeId = node;
    property.Reserved = 0;
    ULONG returned = 0;
    return control.KsProperty(&property.Property, sizeof(property), data,
                              data != nullptr ? sizeof(*data) : 0, &returned);
}

// The first vendor node that supports the property set.
HRESULT FindExtensionNode(IKsControl& control, IKsTopologyInfo& topology, const GUID& set,
                          ULONG& node) {
    DWORD count = 0;
    HRESULT hr = topology.get_NumNodes(&count);
    if (FAILED(hr)) {
        return hr;
    }
    if (count == 0) {
        return E_FAIL;
    }
    HRESULT lastTypeRead = S_OK;
    for (DWORD index = 0; index < count; ++index) {
        GUID type = GUID_NULL;
        lastTypeRead = topology.get_NodeType(index, &type);
        if (FAILED(lastTypeRead) || type != KSNODETYPE_DEV_SPECIFIC) {
            continue;
        }
        if (SUCCEEDED(ExtensionUnitProperty(control, set, 0,
                                            KSPROPERTY_TYPE_SETSUPPORT | KSPROPERTY_TYPE_TOPOLOGY,
                                            index, nullptr))) {
            node = index;
            return S_OK;
        }
    }
    return FAILED(lastTypeRead) ? lastTypeRead : E_FAIL;
}

HRESULT ExtensionUnitRequest(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get) {
    const std::vector<std::u16string_view> pieces = RequestPieces(name, 3);
    if (pieces.size() < 3) {
        return E_INVALIDARG;
    }
    GUID set = GUID_NULL;
    HRESULT hr = IIDFromString(CString(pieces[1]).GetString(), &set);
    if (FAILED(hr)) {
        return hr;
    }
    const ULONG id = ParseULong(pieces[2], 10);
    if (!source.graphObject) {
        return E_INVALIDARG;
    }
    ComPtr<IUnknown> part;
    hr = source.graphObject->FindPart(u"Live:VideoSource", 0, part.GetAddressOf());
    if (FAILED(hr) || !part) {
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    ComPtr<IKsControl> control;
    ComPtr<IKsTopologyInfo> topology;
    hr = part.As(&control);
    if (SUCCEEDED(hr)) {
        hr = part.As(&topology);
    }
    ULONG node = 0;
    if (SUCCEEDED(hr)) {
        hr = FindExtensionNode(*control.Get(), *topology.Get(), set, node);
    }
    if (FAILED(hr)) {
        return hr;
    }
    LONG data = get ? 0 : ParseLong(value.GetString(), 10);
    hr = ExtensionUnitProperty(
        *control.Get(), set, id,
        (get ? KSPROPERTY_TYPE_GET : KSPROPERTY_TYPE_SET) | KSPROPERTY_TYPE_TOPOLOGY, node, &data);
    if (FAILED(hr)) {
        return hr;
    }
    if (get) {
        value.Format(u"%d", static_cast<int>(data));
    }
    return S_OK;
}

// ---- The device's camera record ----

// The first or second error the device's shared entry reported; "unavailable" without one.
CString CameraErrorText(CVideoSource& source, bool second) {
    CHaldorDlg& owner = *source.owner;
    CAutoLock lock(&owner.m_sourcesLock);
    const auto found = owner.m_preloadedSources.find(source.BuildObjectId());
    if (found == owner.m_preloadedSources.end()) {
        return u"unavailable";
    }
    return second ? found->second.detailText : found->second.statusText;
}

HRESULT AccessCameraSubtype(CVideoPlaceGlobalCam& camera, CString& value, bool get) {
    if (get) {
        GuidToString(value, camera.videosubtype);
        return S_OK;
    }
    return IIDFromString(value.GetString(), &camera.videosubtype);
}

HRESULT AccessCameraMember(CVideoPlaceGlobalCam& camera, std::u16string_view member, CString& value,
                           bool get) {
    if (member == u"width") {
        return AccessInt(camera.width, value, get, nullptr);
    }
    if (member == u"height") {
        return AccessInt(camera.height, value, get, nullptr);
    }
    if (member == u"frametime") {
        if (get) {
            return Answer(value, Int64Text(camera.frametime));
        }
        // Shorter frames than 10 ms are not asked of a device.
        camera.frametime = std::max<INT64>(ParseInt64(value.GetString(), 10), 100000);
        return S_OK;
    }
    if (member == u"subtype") {
        return AccessCameraSubtype(camera, value, get);
    }
    if (member == u"interlaceflags") {
        if (get) {
            value.Format(u"%u", camera.videointerlaceflags);
            return S_OK;
        }
        camera.videointerlaceflags = ParseULong(value.GetString(), 10);
        return S_OK;
    }
    if (member == u"xbarroute1") {
        return AccessText(camera.xbarroute1, value, get, nullptr);
    }
    if (member == u"xbarroute2") {
        return AccessText(camera.xbarroute2, value, get, nullptr);
    }
    return kSourcePropertyNotFound;
}

HRESULT AppliesToSharedDevice(CVideoSource& source) {
    if (ClassifyDeviceSource(source) != kCaptureDeviceSharingKind) {
        return E_UNEXPECTED;
    }
    return source.owner != nullptr ? S_OK : E_FAIL;
}

// A member of the device's camera record. Reading makes no record: a device the presentation
// keeps nothing for reads as a new one.
HRESULT AccessGlobalCameraMember(CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
    const std::u16string_view member = AfterColon(call.name);
    if (call.get) {
        const CString id = source.BuildObjectId();
        CVideoPlaceGlobalCam* kept = source.owner->FindCameraRecord(id);
        CVideoPlaceGlobalCam fresh = kept != nullptr ? CVideoPlaceGlobalCam() : NewCameraRecord(id);
        return AccessCameraMember(kept != nullptr ? *kept : fresh, member, call.value, true);
    }
    CVideoPlaceGlobalCam* const camera = DeviceCameraRecord(source);
    return camera != nullptr ? AccessCameraMember(*camera, member, call.value, false) : E_FAIL;
}

HRESULT ReadCameraError(CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
    return Answer(call.value, CameraErrorText(source, call.name == u"global:camerror2"));
}

const std::vector<SourceKind> kControlKinds{SOURCE_KIND_CAPTURE_DEVICE};

}  // namespace

void AppendSourceControlRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"IAMCameraControl:", kFamily, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call) {
                        return ControlRequest<IAMCameraControl>(source, FamilyMember(row, call),
                                                                call.value, call.get);
                    },
                    kControlKinds,
                    u"a camera control (pan, tilt, zoom, focus, exposure, ...): MEMBER is the "
                    u"control's request, the value its setting"});
    rows.push_back({u"IAMVideoProcAmp:", kFamily, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call) {
                        return ControlRequest<IAMVideoProcAmp>(source, FamilyMember(row, call),
                                                               call.value, call.get);
                    },
                    kControlKinds,
                    u"a picture control (brightness, contrast, ...): MEMBER is the control's "
                    u"request, the value its setting"});
    for (const int crossbar : {1, 2}) {
        rows.push_back(
            {crossbar == 1 ? u"IAMCrossbar_1:" : u"IAMCrossbar_2:", kFamily, kGetSet,
             [](CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call) {
                 return CrossbarRequest(source, row.name == u"IAMCrossbar_1:" ? 1 : 2,
                                        FamilyMember(row, call), call.value, call.get);
             },
             kControlKinds,
             u"the input crossbar: MEMBER pincounts, pininfo_output:N, pininfo_input:N, "
             u"routedto:N or canroute:OUT:IN reads; route:OUT set to an input routes it, "
             u"route:OUT:IN read says whether it is routed (hr=0)"});
    }
    rows.push_back({u"LiveSrcExt:", kFamily, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return ExtensionUnitRequest(source, call.name, call.value, call.get);
                    },
                    kControlKinds,
                    u"a vendor control: MEMBER is {SET-GUID}:ID, the value a number"});
    rows.push_back({u"global:camerror", kWholeName, kGetOnly, ReadCameraError, kControlKinds,
                    u"the first error the shared device reported; unavailable without one",
                    E_INVALIDARG, AppliesToSharedDevice});
    rows.push_back({u"global:camerror2", kWholeName, kGetOnly, ReadCameraError, kControlKinds,
                    u"the second error the shared device reported; unavailable without one",
                    E_INVALIDARG, AppliesToSharedDevice});
    const struct {
        const char16_t* name;
        const char16_t* values;
    } members[] = {
        {u"global:width", u"the picture width the device is opened with (0: its own)"},
        {u"global:height", u"the picture height the device is opened with (0: its own)"},
        {u"global:frametime",
         u"the time between two pictures the device is opened with, in units of 100 ns (-1: its "
         u"own; a set below 100000 is 100000)"},
        {u"global:subtype", u"the picture format the device is opened with, {GUID}"},
        {u"global:interlaceflags", u"the device's interlacing flags, a number"},
        {u"global:xbarroute1", u"the routing kept for the device's first crossbar"},
        {u"global:xbarroute2", u"the routing kept for the device's second crossbar"},
    };
    for (const auto& member : members) {
        rows.push_back({member.name, kWholeName, kGetSet, AccessGlobalCameraMember, kControlKinds,
                        member.values, E_INVALIDARG, AppliesToSharedDevice});
    }
    // Any other member is no name; a set of one still makes the device's record.
    rows.push_back({u"global:", kFamily, kGetSet, AccessGlobalCameraMember, kControlKinds,
                    u"any other MEMBER answers not found (0x80070490); a set of one still makes "
                    u"the device's camera record",
                    E_INVALIDARG, AppliesToSharedDevice});
}

}  // namespace haldor::sources::props
