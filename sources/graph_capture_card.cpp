#include "sources/graph_capture_card.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/filter_interfaces.h"
#include "sources/capture_card_checks.h"
#include "sources/capture_filter_classes.h"
#include "sources/device_ids.h"
#include "sources/graph_flags.h"

namespace {

constexpr WCHAR kHdPvr[] = u"Hauppauge HD PVR";
constexpr WCHAR kElgatoHd60[] = u"Elgato Game Capture HD60";
constexpr DWORD kEvrFlags = kGraphFlagEvr | kGraphFlagEvrHardwareCapture;

// A row of the USB devices told apart by vendor and product.
struct UsbCardRow {
    std::u16string_view vendor;
    std::vector<std::u16string_view> products;
    const WCHAR* cardName;  // null: no card name
    bool forceStream;
    bool dropsEvrUnlessAllowed;
    bool streamDelayOnly;
};

// In the order they are compared; the first match wins.
const std::array<UsbCardRow, 7>& UsbCardRows() {
    static const std::array<UsbCardRow, 7> rows{{
        {u"1b80", {u"e001", u"e011", u"e012"}, u"Roxio GameCAP HD PRO", true, false, false},
        {u"2040",
         {u"4900", u"4901", u"4902", u"4903", u"4980", u"4981", u"4982", u"4983"},
         kHdPvr,
         false,
         false,
         false},
        {u"2040",
         {u"e500", u"e501", u"e502", u"e50a", u"e504", u"e505", u"e514", u"e515", u"e524", u"e525",
          u"e554"},
         kHdPvr,
         false,
         true,
         false},
        {u"2040", {u"f800"}, u"Hauppauge HD PVR Rocket", false, false, false},
        {u"2040", {u"f810"}, u"Hauppauge HD PVR 60", false, true, false},
        {u"07ca", {u"0875", u"c835"}, u"Avermedia Live Gamer Portable", false, false, false},
        {u"07ca", {u"1510"}, nullptr, false, false, true},
    }};
    return rows;
}

bool MatchesUsbRow(const UsbCardRow& row, const CString& vendor, const CString& product) {
    if (vendor.str() != row.vendor) {
        return false;
    }
    for (const std::u16string_view known : row.products) {
        if (product.str() == known) {
            return true;
        }
    }
    return false;
}

void RecognizeByIds(const CString& item, DWORD flags, CaptureCardPlan& plan) {
    CString vendor;
    CString product;
    if (SUCCEEDED(ParseUsbVidPid(item, vendor, product))) {
        for (const UsbCardRow& row : UsbCardRows()) {
            if (!MatchesUsbRow(row, vendor, product)) {
                continue;
            }
            plan.cardName = row.cardName != nullptr ? row.cardName : u"";
            plan.forceStream = row.forceStream;
            plan.streamDelayOnly = row.streamDelayOnly;
            if (row.dropsEvrUnlessAllowed && (flags & kGraphFlagAllowEvrForHdPvr) == 0) {
                plan.droppedFlags = kEvrFlags;
            }
            return;
        }
        if (vendor == u"117f" && product == u"5216") {
            plan.streamDelayOnly = true;
            return;
        }
    }
    CString device;
    if (SUCCEEDED(ParsePciVenDev(item, vendor, device)) && vendor == u"1af2" && device == u"a001") {
        plan.directCopy = (flags & (kGraphFlagDx11Render | kGraphFlagDx11Sources)) == 0;
    }
}

}  // namespace

CaptureCardPlan RecognizeCaptureCard(const CVideoSourcePlace& settings, DWORD flags) {
    CaptureCardPlan plan;
    if (settings.type != SOURCE_KIND_CAPTURE_DEVICE) {
        return plan;
    }
    CString item = settings.item;
    item.MakeLower();
    const std::u16string_view text = item.str();
    if (text.starts_with(u"@device:pnp:\\\\?\\root#hcwd1cap#")) {
        plan.cardName = kHdPvr;
    } else if (text.starts_with(u"@device:pnp:")) {
        RecognizeByIds(item, flags, plan);
    } else if (text.starts_with(u"clsid:{39f50f4c-99e1-464a-b6f9-d605b4fb5918}") &&
               (flags & kGraphFlagElgatoTransportStream) != 0) {
        INT usable = 0;
        CheckElgatoTransportStream(usable, settings.item);
        if (usable != 0) {
            plan.cardName = kElgatoHd60;
            plan.forceStream = true;
        }
    }
    return plan;
}

bool CardDecodersAvailable() {
    return CanCreateFilter(CLSID_MPEG2Demultiplexer) &&
           CanCreateFilter(kPlatformVideoDecoderClass) &&
           CanCreateFilter(kPlatformAudioDecoderClass);
}

void ForgetCardWithoutDecoders(CaptureCardPlan& plan) {
    if (plan.cardName == kElgatoHd60) {
        plan.forceStream = false;
    }
    plan.cardName.Empty();
}

int SmartCameraMode(const CVideoSourcePlace& settings) {
    if (settings.type != SOURCE_KIND_CAPTURE_DEVICE) {
        return 0;
    }
    switch (settings.key_smartcamenable) {
        case 1:
            return CanCreateFilter(kTriDefSmartCamFilterClass) ? 1 : 0;
        case 2:
            return AcceptsRealSenseGreenScreen(settings) ? 2 : 0;
        case 3:
            return 3;
        default:
            return 0;
    }
}
