#include "control/properties/device_list_keys.h"

#include "app/main_dialog.h"
#include "common/xml/record_document.h"
#include "control/properties/key_table.h"
#include "devices/device_list_xml.h"
#include "sources/capture_target_names.h"

namespace {

constexpr PropertyKey kCaptureDevicesKey = u"dshowenum:";

HRESULT RunningGamesKey(CHaldorDlg& dialog, PropertyCall& call) {
    CZorvicGameSourceXML games;
    dialog.RebuildGameSourceList(games, FALSE);
    return WriteRecordDocument(u"configuration", games, call.value);
}

HRESULT CaptureDevicesKey(CHaldorDlg&, PropertyCall& call) {
    return WriteCaptureDeviceListXml(CString(call.key.str().substr(kCaptureDevicesKey.size())),
                                     call.value);
}

HRESULT AudioEndpointsKey(CHaldorDlg&, PropertyCall& call) {
    return WriteAudioEndpointListXml(call.value);
}

HRESULT CaptureTargetsKey(CHaldorDlg&, PropertyCall& call) {
    return WriteCaptureTargetListXml(call.value);
}

constexpr KeyRow kDeviceListRows[] = {
    {u"gsenum", KeyMatch::kWhole, kTrustBrowser, kNoDirection, RunningGamesKey,
     u"the running games (XML)"},
    {kCaptureDevicesKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, CaptureDevicesKey,
     u"dshowenum:CATEGORY: the capture devices of a category (XML)"},
    {u"wasapienum", KeyMatch::kPrefix, kAnyLevel, kNoDirection, AudioEndpointsKey,
     u"the sound endpoints (XML)"},
    // Other programs' window titles are theirs: only full trust reads them.
    {u"screenenum", KeyMatch::kWhole, kTrustFull, kNoDirection, CaptureTargetsKey,
     u"the screens and the windows a screen item can capture, by name (XML)"},
};

}  // namespace

std::span<const KeyRow> DeviceListKeyRows() {
    return kDeviceListRows;
}

bool IsDeviceListKey(std::u16string_view key) {
    return AnyRowTakesKey(kDeviceListRows, key);
}

HRESULT DispatchDeviceListKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kDeviceListRows, dialog, call);
}
