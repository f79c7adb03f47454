// What the scene panel's add-source menus offer, kept apart from the menus themselves: which
// capture devices are listed, the command id of every entry and what an id stands for, the
// captions of game and window entries, and the source text a live-stream address becomes.
#pragma once

#include <map>
#include <optional>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

namespace add_source_menu {

// The Add menu's fixed entries: the key their caption is looked up by and the caption used
// when the panel's texts have none.
struct CaptionKey {
    const WCHAR* key;
    const WCHAR* fallback;
};
inline constexpr CaptionKey kCameraCaption{u"AddCamera", u"Add camera"};
inline constexpr CaptionKey kFileCaption{u"AddFile", u"Add media file..."};
inline constexpr CaptionKey kScreenCaption{u"AddScreen", u"Add screen region..."};
inline constexpr CaptionKey kWindowCaption{u"AddWindow", u"Add window"};
inline constexpr CaptionKey kLiveCaption{u"AddLive", u"Add live stream..."};
inline constexpr CaptionKey kTitleCaption{u"AddTitle", u"Add title..."};
inline constexpr CaptionKey kGameCaption{u"AddGame", u"Add game"};
inline constexpr CaptionKey kSwfCaption{u"AddSwf", u"Add SWF plugin..."};

// The caption stored under the key (compared exactly), else the fallback.
CString LookupAddMenuCaption(const std::map<CString, CString>& captions, const CaptionKey& entry);

// The program's own screen-capture device and virtual camera (by name, compared exactly), which
// no menu offers.
bool IsOwnCaptureDevice(const CString& name);
// The Add menu also leaves out the depth camera's virtual driver and its own interfaces.
bool IsListedVideoDevice(const CString& name, const CString& displayName);
// A listed camera of this name makes the depth camera's green-screen filter worth offering.
bool IsDepthCamera(const CString& name);

// The names of the two capture filters offered by class id when they can be made.
inline constexpr const WCHAR* kGameCaptureHdName = u"Elgato Game Capture HD";
inline constexpr const WCHAR* kGreenScreenName = u"Intel RealSense Green Screen";

inline constexpr UINT kMediaFileCommand = 1;
inline constexpr UINT kScreenRegionCommand = 2;
inline constexpr UINT kLiveStreamCommand = 3;
inline constexpr UINT kTitleCommand = 4;
inline constexpr UINT kSwfPluginCommand = 5;
inline constexpr UINT kFirstDeviceCommand = 6;

// The command ids of the Add menu's generated entries. The counts are of every device and game
// found, listed or not, so that the ids of the others stay where they are.
struct AddMenuIds {
    UINT videoDevices = 0;
    bool gameCaptureHd = false;  // its filter could be made
    bool greenScreen = false;    // a depth camera is listed and its filter could be made
    UINT audioDevices = 0;
    UINT games = 0;
    UINT windows = 0;

    UINT VideoDevice(UINT i) const { return kFirstDeviceCommand + i; }
    UINT GameCaptureHd() const { return kFirstDeviceCommand + videoDevices; }
    UINT GreenScreen() const { return GameCaptureHd() + (gameCaptureHd ? 1 : 0); }
    UINT AudioDevice(UINT j) const { return GreenScreen() + 1 + j; }
    UINT Game(UINT k) const { return AudioDevice(audioDevices) + k; }
    UINT Window(UINT m) const { return Game(games) + m; }
};

// What a chosen command of the Add menu stands for; `index` counts within its kind.
enum class AddMenuAction {
    kNone,
    kMediaFile,
    kScreenRegion,
    kPageDialog,  // the page shows its own dialog (PageDialogText)
    kVideoDevice,
    kGameCaptureHd,
    kGreenScreen,
    kAudioDevice,
    kGame,
    kWindow,
};
struct AddMenuChoice {
    AddMenuAction action = AddMenuAction::kNone;
    UINT index = 0;
};
// kNone for 0 and for every id outside the entries the menu could have held.
AddMenuChoice DecodeAddMenuCommand(UINT command, const AddMenuIds& ids);
// The settings text that asks the page for its dialog of command 3, 4 or 5; null for others.
const WCHAR* PageDialogText(UINT command);

// The file name of a process image path: after its last backslash, the whole path without one,
// "<unknown>" when the path could not be read.
CString ImageFileName(const CString& path, bool read);
// "name.exe (PID: 12), handle: 34 (window name)", the names as a menu shows them.
CString GameEntryCaption(const CString& imageName, DWORD processId, UINT64 handle,
                         const CString& windowName);
// "title (name.exe)", as a menu shows them.
CString WindowEntryCaption(const CString& title, const CString& imageName);

// The source a live-stream address becomes. An "rtmp://" address with a '+' becomes the stream
// player of the program's folder, the part before the first '+' its server and the rest its
// stream (usually the channel's secret key), each escaped for its XML attribute; "dsrtmp://"
// loses its first two characters; any other text stays. The name the source list shows is the
// text, but never the part of an RTMP address from its '+' on.
struct LiveStreamSource {
    CString text;
    CString name;
};
// None when the server or stream holds a character XML cannot carry.
std::optional<LiveStreamSource> LiveStreamSourceFor(const CString& address,
                                                    const CString& programFolder);

}  // namespace add_source_menu
