#include "dialogs/add_source_menu_entries.h"

#include <string>
#include <string_view>

#include "app/module_path.h"
#include "common/xml/xml_text_stream.h"
#include "dialogs/menu_label.h"
#include "platform/text/convert.h"

namespace add_source_menu {

namespace {

constexpr const WCHAR* kOwnScreenCaptureDevice = u"JXScrCap";
constexpr const WCHAR* kOwnDevicePrefix = u"Haldor";
constexpr const WCHAR* kDepthCameraVirtualDriver =
    u"Intel(R) RealSense(TM) 3D Camera Virtual Driver";
constexpr const WCHAR* kDepthCameraPrefix = u"Intel(R) RealSense(TM) 3D Camera";
// The depth camera's own interfaces, as upper-cased moniker display names.
constexpr const WCHAR* kDepthCameraInterfacePrefix =
    u"@DEVICE:PNP:\\\\?\\USB#VID_8086&PID_0A66&MI_02#";
constexpr const WCHAR* kDepthCameraSoftwareDevice =
    u"@DEVICE:SW:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{778ABFB2-E87B-48A2-8D33-675150FCF8A2}";

constexpr const WCHAR* kRtmpScheme = u"rtmp://";
constexpr const WCHAR* kDirectShowRtmpScheme = u"dsrtmp://";
constexpr const WCHAR* kStreamPlayerFile = u"RTMPHandler.swf";

bool BeginsWith(const CString& text, const WCHAR* prefix) {
    return std::u16string_view(text.GetString()).starts_with(prefix);
}

// The text escaped for a double-quoted XML attribute; none when XML cannot hold it.
std::optional<CString> EscapedAttributeValue(const CString& text) {
    std::string escaped;
    if (!haldor::xml::AppendEscapedAttributeValue(std::u16string_view(text.GetString()), escaped)) {
        return std::nullopt;
    }
    return CString(Utf8ToUtf16(escaped).c_str());
}

}  // namespace

CString LookupAddMenuCaption(const std::map<CString, CString>& captions, const CaptionKey& entry) {
    const auto found = captions.find(CString(entry.key));
    return found != captions.end() ? found->second : CString(entry.fallback);
}

bool IsOwnCaptureDevice(const CString& name) {
    return name == kOwnScreenCaptureDevice || BeginsWith(name, kOwnDevicePrefix);
}

bool IsListedVideoDevice(const CString& name, const CString& displayName) {
    if (IsOwnCaptureDevice(name) || BeginsWith(name, kDepthCameraVirtualDriver)) {
        return false;
    }
    CString upper(displayName);
    upper.MakeUpper();
    return !BeginsWith(upper, kDepthCameraInterfacePrefix) && upper != kDepthCameraSoftwareDevice;
}

bool IsDepthCamera(const CString& name) {
    return BeginsWith(name, kDepthCameraPrefix);
}

AddMenuChoice DecodeAddMenuCommand(UINT command, const AddMenuIds& ids) {
    using enum AddMenuAction;
    if (command == kMediaFileCommand) {
        return {kMediaFile, 0};
    }
    if (command == kScreenRegionCommand) {
        return {kScreenRegion, 0};
    }
    if (command >= kLiveStreamCommand && command <= kSwfPluginCommand) {
        return {kPageDialog, command};
    }
    if (command >= ids.VideoDevice(0) && command < ids.VideoDevice(ids.videoDevices)) {
        return {kVideoDevice, command - ids.VideoDevice(0)};
    }
    if (ids.gameCaptureHd && command == ids.GameCaptureHd()) {
        return {kGameCaptureHd, 0};
    }
    if (ids.greenScreen && command == ids.GreenScreen()) {
        return {kGreenScreen, 0};
    }
    if (command >= ids.AudioDevice(0) && command < ids.AudioDevice(ids.audioDevices)) {
        return {kAudioDevice, command - ids.AudioDevice(0)};
    }
    if (command >= ids.Game(0) && command < ids.Game(ids.games)) {
        return {kGame, command - ids.Game(0)};
    }
    if (command >= ids.Window(0) && command < ids.Window(ids.windows)) {
        return {kWindow, command - ids.Window(0)};
    }
    return {};
}

const WCHAR* PageDialogText(UINT command) {
    switch (command) {
        case kLiveStreamCommand:
            return u"File:AddLiveStream";
        case kTitleCommand:
            return u"File:AddTitle";
        case kSwfPluginCommand:
            return u"File:AddSwfPlugin";
        default:
            return nullptr;
    }
}

CString ImageFileName(const CString& path, bool read) {
    if (!read) {
        return CString(u"<unknown>");
    }
    return path.Mid(path.ReverseFind(u'\\') + 1);
}

CString GameEntryCaption(const CString& imageName, DWORD processId, UINT64 handle,
                         const CString& windowName) {
    CString caption;
    caption.Format(u"%s (PID: %u), handle: %I64u (%s)", MenuLabel(imageName).GetString(),
                   static_cast<UINT>(processId), static_cast<unsigned long long>(handle),
                   MenuLabel(windowName).GetString());
    return caption;
}

CString WindowEntryCaption(const CString& title, const CString& imageName) {
    CString caption;
    caption.Format(u"%s (%s)", MenuLabel(title).GetString(), MenuLabel(imageName).GetString());
    return caption;
}

std::optional<LiveStreamSource> LiveStreamSourceFor(const CString& address,
                                                    const CString& programFolder) {
    if (BeginsWith(address, kDirectShowRtmpScheme)) {
        const CString text = address.Mid(2);
        const int plus = text.Find(u'+');
        return LiveStreamSource{text, plus < 0 ? text : text.Left(plus)};
    }
    const int plus = address.Find(u'+');
    if (!BeginsWith(address, kRtmpScheme) || plus <= 0) {
        return LiveStreamSource{address, address};
    }
    const CString server = address.Left(plus);
    const std::optional<CString> serverValue = EscapedAttributeValue(server);
    const std::optional<CString> streamValue = EscapedAttributeValue(address.Mid(plus + 1));
    if (!serverValue || !streamValue) {
        return std::nullopt;
    }
    LiveStreamSource source{CString(), server};
    source.text.Format(
        u"%s*<config><params width=\"320\" height=\"240\" rtmp=\"%s\" stream=\"%s\" /></config>",
        PathBelowFolder(programFolder, CString(kStreamPlayerFile)).GetString(),
        serverValue->GetString(), streamValue->GetString());
    return source;
}

}  // namespace add_source_menu
