#include "sources/named_capture_classes.h"

#include "common/globals/global_objects.h"
#include "devices/media_enum.h"
#include "platform/base/guid_text.h"
#include "sources/capture_filter_classes.h"

namespace {

// The class id at the end of a text ("CLSID:{...}", "@DEVICE:SW:{category}\{...}", "{...}").
bool TrailingClass(const CString& text, CLSID& found) {
    const int brace = text.ReverseFind(u'{');
    return brace >= 0 && SUCCEEDED(CLSIDFromString(text.Mid(brace).GetString(), &found));
}

bool KnownFilterTableNames(REFCLSID wanted) {
    for (const auto& [key, entry] : Globals().knownFilters) {
        CLSID named;
        if ((TrailingClass(key, named) && named == wanted) ||
            (TrailingClass(entry.companionAudioClass, named) && named == wanted)) {
            return true;
        }
    }
    return false;
}

bool DeviceListNames(CJXMediaEnum& devices, REFCLSID wanted) {
    for (const CJXMediaEnumDev& device : devices.devices) {
        CString property;
        CLSID named;
        if ((SUCCEEDED(device.ReadStringProperty(u"CLSID", property)) &&
             TrailingClass(property, named) && named == wanted) ||
            (device.disp.Left(11).CompareNoCase(u"@device:sw:") == 0 &&
             TrailingClass(device.disp, named) && named == wanted)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsNamedCaptureClass(const CString& classText) {
    CLSID wanted;
    if (FAILED(CLSIDFromString(classText.GetString(), &wanted))) {
        return false;
    }
    if (wanted == kElgatoCaptureFilterClass || wanted == kRealSenseGreenScreenFilterClass ||
        wanted == kDeckLinkSourceFilterClass || KnownFilterTableNames(wanted)) {
        return true;
    }
    CJXMediaEnumVSrc video;
    CJXMediaEnumASrc audio;
    return DeviceListNames(video, wanted) || DeviceListNames(audio, wanted);
}
