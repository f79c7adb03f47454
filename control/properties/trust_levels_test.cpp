// The trust level each key and command needs, in one table: a row probes one direction of one
// name with a valid value at the lowest level that passes and at full trust, where the answer must
// be `passed`, and, unless every level may use it, one level below, where the answer must be the
// refusal the row names. `passed` is a failure only where the object a key acts on does not exist
// in a bare dialog: such a row still shows that the level let the call through.
#include <gtest/gtest.h>

#include <string>

#include "control/commands/command_call.h"
#include "control/commands/command_families.h"
#include "control/commands/command_table.h"
#include "control/properties/key_listing_keys.h"
#include "control/properties/property_dispatcher.h"
#include "control/properties/property_test_support.h"

namespace {

enum class Direction { kRead, kWrite, kCall };

struct TrustRow {
    const char16_t* name;
    Direction direction;
    UINT lowestLevel;  // kAnyLevel: every level succeeds
    const char16_t* value;
    HRESULT passed = S_OK;
    HRESULT below = E_ACCESSDENIED;
};

constexpr const char16_t* kTransitionList =
    u"<configuration><transition id=\"a\"><pixelshader>x</pixelshader></transition>"
    u"</configuration>";
constexpr const char16_t* kEdgeEffectList =
    u"<configuration><edgeeffect id=\"a\"/></configuration>";
constexpr const char16_t* kEffectList = u"<configuration><effect id=\"a\"/></configuration>";

constexpr Direction R = Direction::kRead;
constexpr Direction W = Direction::kWrite;
constexpr Direction C = Direction::kCall;

constexpr const char16_t* kGuid = u"{6B29FC40-CA47-1067-B31D-00DD010662DA}";
constexpr HRESULT kNoSuchAudioObject = E_INVALIDARG;

const TrustRow kTrustTable[] = {
    // Game control and the in-game overlay page. A bare dialog has no game control component.
    {u"game:connect", R, kTrustFull, nullptr},
    {u"game:hook", R, kTrustFull, nullptr},
    {u"game:hook", W, kTrustFull, u"0"},
    {u"game:hook_extid", R, kTrustFull, nullptr},
    {u"game:hook_extid", W, kTrustFull, u"3"},
    {u"game:control", R, kTrustFull, nullptr, E_UNEXPECTED},
    {u"game:control", W, kTrustFull, u"0", E_UNEXPECTED},
    {u"game:controloverlay", R, kTrustFull, nullptr, E_UNEXPECTED},
    {u"game:controloverlay", W, kTrustFull, u"0", E_UNEXPECTED},
    {u"game:cursor", R, kTrustFull, nullptr},
    {u"game:cursor", W, kTrustFull, u"sys:32512"},
    {u"game:cursordll", R, kTrustFull, nullptr},
    {u"game:cursordll", W, kTrustFull, u""},
    {u"game:other", R, kTrustFull, nullptr, E_NOTIMPL},
    {u"tovrel:appname", R, kTrustFull, nullptr},
    {u"tovrel:appname", W, kTrustFull, u"Studio"},
    {u"tovrel:connsecurity", R, kTrustFull, nullptr},
    {u"tovrel:connsecurity", W, kTrustFull, u"3,S-1-15-2-1"},
    {u"tovrel:other", R, kTrustFull, nullptr, E_NOTIMPL},
    // Output size and views. A bare dialog has no view.
    {u"resolution", R, kAnyLevel, nullptr},
    {u"resolution", W, kTrustFull, u"640,360"},
    {u"viewport", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"viewport", W, kTrustFull, u"1,2", E_INVALIDARG},
    {u"client:1", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"client:1", W, kTrustFull, u"1,2", E_INVALIDARG},
    {u"enhancescalingvp", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"enhancescalingvp", W, kTrustFull, u"1", E_INVALIDARG},
    {u"preview", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"preview", W, kTrustFull, u"x", E_INVALIDARG},
    {u"previewconfig", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"previewconfig", W, kTrustFull, u"x", E_INVALIDARG},
    {u"enableview", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"enableview", W, kTrustFull, u"1", E_INVALIDARG},
    {u"displayview", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"displayview", W, kTrustFull, u"1", E_INVALIDARG},
    {u"viewcomposition", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"viewcomposition", W, kTrustFull, u"1", E_INVALIDARG},
    {u"viewscount", R, kTrustFull, nullptr},
    {u"viewscount", W, kTrustFull, u"1"},
    {u"viewhtml:1", R, kTrustFull, nullptr},
    {u"viewhtml:1", W, kTrustFull, u"1"},
    {u"viewlayout:0", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"viewlayout:0", W, kTrustFull, u"1", E_INVALIDARG},
    {u"viewlayoutpresets:0", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"viewlayoutpresets:0", W, kTrustFull, u"1", E_INVALIDARG},
    {u"viewsplitscene:0", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"viewsplitscene:0", W, kTrustFull, u"1", E_INVALIDARG},
    {u"viewrendermode:0", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"viewrendermode:0", W, kTrustFull, u"1", E_INVALIDARG},
    {u"viewitemhighlighted:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"viewitemhighlighted:0", W, kTrustFull, u"x", E_NOTIMPL},
    {u"viewitemselected:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"viewitemselected:0", W, kTrustFull, u"x", E_NOTIMPL},
    {u"viewhotkeys", R, kTrustFull, nullptr},
    {u"viewhotkeys", W, kTrustFull, u"1"},
    {u"viewshot:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"viewshot:0", W, kTrustFull, u"x", E_NOTIMPL},
    {u"showbottompanel", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"showbottompanel", W, kTrustFull, u"1", E_INVALIDARG},
    // Microphone, speakers and sound. The mixer controls and the monitor graph are not built
    // yet, and a bare dialog has no audio engine.
    {u"microphonedev", R, kTrustFull, nullptr},
    {u"microphonedev", W, kTrustFull, u"mic,48000,2"},
    {u"microphonedevcaplatency", R, kTrustFull, nullptr},
    {u"microphonedevcaplatency", W, kTrustFull, u"200"},
    {u"microphonedev2", R, kAnyLevel, nullptr},
    {u"microphonedev2", W, kTrustBrowser, u"<devices/>"},
    {u"microphonevol", R, kTrustFull, nullptr},
    {u"microphonevol", W, kTrustFull, u"50"},
    {u"speakersvol", R, kTrustFull, nullptr},
    {u"speakersvol", W, kTrustFull, u"50"},
    {u"microphonegain", R, kAnyLevel, nullptr},
    {u"microphonegain", W, kTrustBrowser, u"<configuration />"},
    {u"sounddsp", R, kTrustFull, nullptr},
    {u"sounddsp", W, kTrustFull, u"<configuration />"},
    {u"sound_dspsox", R, kTrustFull, nullptr},
    {u"sound_dspsox", W, kTrustFull, u"<configuration />"},
    {u"sound_dspsoxenable", R, kTrustFull, nullptr},
    {u"sound_dspsoxenable", W, kTrustFull, u"1"},
    {u"sound_ns", R, kTrustFull, nullptr},
    {u"sound_ns", W, kTrustFull, u"<configuration />"},
    {u"sound_nsenable", R, kTrustFull, nullptr},
    {u"sound_nsenable", W, kTrustFull, u"1"},
    {u"sound_nsrtxvoicesupported", R, kAnyLevel, nullptr},
    {u"sound_nsrtxvoicesupported", W, kTrustFull, u"1", E_NOTIMPL},
    {u"sound_activeapptrack", R, kTrustFull, nullptr},
    {u"sound_activeapptrack", W, kTrustFull, u"1"},
    {u"sound_other", R, kTrustFull, nullptr, E_NOTIMPL},
    {u"sounddev", R, kAnyLevel, nullptr},
    {u"sounddev:2", W, kTrustFull, u"<device />"},
    {u"soundmon", R, kAnyLevel, nullptr},
    {u"soundmon", W, kTrustFull, u""},
    {u"capturemic", R, kTrustFull, nullptr},
    {u"capturemic", W, kTrustFull, u"1"},
    {u"capturespk", R, kTrustFull, nullptr},
    {u"capturespk", W, kTrustFull, u"1"},
    {u"micvolrange", R, kTrustFull, nullptr},
    {u"micvolrange", W, kTrustFull, u"150"},
    {u"spkvolrange", R, kTrustFull, nullptr},
    {u"spkvolrange", W, kTrustFull, u"150"},
    {u"showaudbtn", R, kTrustFull, nullptr},
    {u"showaudbtn", W, kTrustFull, u"1"},
    {u"audbtnspkdup", R, kTrustFull, nullptr},
    {u"audbtnspkdup", W, kTrustFull, u"0"},
    // Frame timing.
    {u"frametime", R, kAnyLevel, nullptr},
    {u"frametime", W, kTrustFull, u"400000"},
    {u"framepre_post", R, kTrustFull, nullptr},
    {u"framepre_post", W, kTrustFull, u"10"},
    // Transitions and effect lists.
    {u"transition", R, kTrustFull, nullptr},
    {u"transition", W, kTrustFull, kTransitionList},
    {u"transitionid", R, kAnyLevel, nullptr},
    {u"transitionid", W, kTrustBrowser, u"fade|1,2"},
    {u"transitiontime", R, kAnyLevel, nullptr},
    {u"transitiontime", W, kTrustBrowser, u"500"},
    {u"transitionfavadded", R, kAnyLevel, nullptr},
    {u"transitionfavadded", W, kTrustBrowser, u"1"},
    {u"edgeeffect", R, kTrustFull, nullptr},
    {u"edgeeffect", W, kTrustFull, kEdgeEffectList},
    {u"effects", R, kTrustFull, nullptr},
    {u"effects", W, kTrustFull, kEffectList},
    {u"highlight", R, kTrustFull, nullptr},
    {u"highlight", W, kTrustFull, u"0"},
    // Enable switches.
    {u"enableout", R, kTrustFull, nullptr},
    {u"enableout", W, kTrustFull, u"1"},
    {u"enableoutaudio", R, kTrustFull, nullptr},
    {u"enableoutaudio", W, kTrustFull, u"1"},
    {u"enableoutaudiodriver", R, kTrustFull, nullptr},
    {u"enableoutaudiodriver", W, kTrustFull, u"1"},
    // Scene keys. A bare dialog has no views and no scenes: the keys that name one answer
    // E_INVALIDARG once
    // the level let them through ("scenename:" looks its scene up before the level).
    {u"scene", R, kTrustScenes, nullptr, E_INVALIDARG},
    {u"scene", W, kTrustScenes, u"0", E_INVALIDARG},
    {u"scenen:0", W, kTrustScenes, u"0", E_INVALIDARG},
    {u"scenecount", R, kAnyLevel, nullptr},
    {u"scenemaxcount", R, kAnyLevel, nullptr},
    {u"scenemaxcount", W, kTrustFull, u"0"},
    {u"scenedisabledbtnclr", W, kTrustFull, u"1"},
    {u"scenename:0", R, kTrustBrowser, nullptr, E_INVALIDARG, E_INVALIDARG},
    {u"scenename:0", W, kTrustFull, u"x", E_INVALIDARG, E_INVALIDARG},
    {u"sceneconfig", R, kTrustBrowser, nullptr},
    {u"sceneconfig", W, kTrustScenes, u"<configuration/>"},
    {u"sceneconfig:0", R, kTrustBrowser, nullptr, E_INVALIDARG},
    {u"sceneconfig:0", W, kTrustScenes, u"<placement/>"},
    {u"sceneconfign:0", R, kTrustBrowser, nullptr, E_INVALIDARG},
    {u"sceneconfigstats:0", R, kTrustBrowser, nullptr, E_INVALIDARG},
    {u"scenevalidate", W, kTrustScenes, u""},
    {u"scenevalidate:0", W, kTrustScenes, u"", E_INVALIDARG},
    {u"scenethumbnail:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenethumbnailenable", R, kTrustFull, nullptr},
    {u"scenethumbnailenable", W, kTrustFull, u"1"},
    {u"sceneshot:0:8,8", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"sceneisempty:0", R, kTrustBrowser, nullptr, E_INVALIDARG},
    {u"scenedrag", R, kTrustFull, nullptr},
    {u"scenedrag", W, kTrustFull, u"1"},
    {u"sceneid:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"sceneid:0", W, kAnyLevel, kGuid, E_INVALIDARG},
    {u"sceneidx:0", R, kAnyLevel, nullptr},
    {u"scenepresetlist:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenepreset:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenepreset:0", W, kTrustScenes, kGuid, E_INVALIDARG},
    {u"scenenewpreset:0", R, kTrustScenes, nullptr, E_INVALIDARG},
    {u"sceneremovepreset:0", W, kTrustScenes, kGuid, E_INVALIDARG},
    {u"scenepresettransitiontime:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenepresettransitiontime:0", W, kTrustScenes, u"1", E_INVALIDARG},
    {u"scenepresettransitionfunc:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenepresettransitionfunc:0", W, kTrustScenes, u"x", E_INVALIDARG},
    {u"scenetransitionid:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenetransitionid:0", W, kTrustScenes, u"fade", E_INVALIDARG},
    {u"scenetransitiontime:0", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenetransitiontime:0", W, kTrustScenes, u"1", E_INVALIDARG},
    {u"scenecanaddgroup:0:x", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenecanaddtogroup:0:x", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenecanremovefromgroup:0:x", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenecanremovefromgroupall:0:x", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenefindgroup:0:x", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"scenefindgroupinlist:0:x", R, kAnyLevel, nullptr, E_INVALIDARG},
    // Frame counters, screen capture, window handles and outputs.
    {u"framesrendered", R, kAnyLevel, nullptr},
    {u"framespresented", R, kAnyLevel, nullptr},
    {u"scrcap:caplayered", R, kTrustFull, nullptr},
    {u"scrcap:caplayered", W, kTrustFull, u"1"},
    {u"scrcap:mouse", R, kTrustFull, nullptr},
    {u"scrcap:mouse", W, kTrustFull, u"1"},
    {u"scrcap:mouseclicks", R, kTrustFull, nullptr},
    {u"scrcap:mouseclicks", W, kTrustFull, u"1"},
    {u"scrcap:caps", R, kTrustFull, nullptr},
    {u"scrcap:caps", W, kTrustFull, u"2"},
    {u"scrcap:frametime", R, kTrustFull, nullptr},
    {u"scrcap:frametime", W, kTrustFull, u"333333"},
    {u"scrcap:magfilter", R, kTrustFull, nullptr},
    {u"scrcap:magfilter", W, kTrustFull, u"linear"},
    {u"handle:window", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"handle:viewport:0", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"freectrlmode", R, kTrustFull, nullptr},
    {u"freectrlmode", W, kTrustFull, u"1"},
    {u"streamsconnected", R, kTrustFull, nullptr},
    {u"streamsconnected", W, kTrustFull, u"1"},
    {u"streamsmaxres:16,9", R, kAnyLevel, nullptr, HRESULT_FROM_WIN32(ERROR_NOT_FOUND)},
    {u"streamdrops:main", R, kTrustBrowser, nullptr, E_INVALIDARG},
    {u"streamtime:main", R, kTrustBrowser, nullptr},
    {u"streamlastrenderedframe:main", R, kTrustBrowser, nullptr},
    {u"streamvcamconn", R, kAnyLevel, nullptr},
    {u"streamreplayfolder", R, kTrustFull, nullptr},
    {u"streamreplayfolder", W, kTrustFull, u"replays"},
    {u"camshare", R, kTrustFull, nullptr},
    {u"camshare", W, kTrustFull, u"0"},
    {u"camsharesecret", R, kTrustFull, nullptr},
    {u"graphcontrol", R, kTrustFull, nullptr},
    {u"graphcontrol", W, kTrustFull, u"<graphcontrol/>"},
    {u"graphcontrolstream", R, kTrustFull, nullptr},
    {u"graphcontrolstream", W, kTrustFull, u"<graphcontrol/>"},
    {u"graphcontrolreplay", R, kTrustFull, nullptr},
    {u"graphcontrolreplay", W, kTrustFull, u"<graphcontrol/>"},
    {u"graphrendererconfig", R, kTrustFull, nullptr},
    {u"graphrendererconfig", W, kTrustFull, u"<configuration/>"},
    {u"graphrendererdx11rformats", R, kTrustFull, nullptr},
    {u"graphrendererdx11rformats", W, kTrustFull, u"<format/>"},
    {u"graphrendererdx11sformats", R, kTrustFull, nullptr},
    {u"graphrendererdx11sformats", W, kTrustFull, u"<format/>"},
    {u"tooltips", R, kTrustFull, nullptr},
    {u"tooltips", W, kTrustFull, u""},
    {u"vcamconn", R, kTrustFull, nullptr},
    {u"vcamsource", R, kTrustFull, nullptr},
    {u"vcamsource", W, kTrustFull, u""},
    {u"vcamkernel", R, kTrustFull, nullptr},
    {u"vcamkernel", W, kTrustFull, kGuid},
    {u"recstat", R, kTrustBrowser, nullptr},
    {u"vmickernel", R, kTrustFull, nullptr},
    {u"vmickernel", W, kTrustFull, kGuid},
    {u"enableoutwatermark", R, kTrustFull, nullptr},
    {u"enableoutwatermark", W, kTrustFull, u"1"},
    {u"enablegs", R, kTrustFull, nullptr},
    {u"enablegs", W, kTrustFull, u"1"},
    {u"enablegsself", R, kTrustFull, nullptr},
    {u"enablegsself", W, kTrustFull, u"1"},
    {u"enablehtml", R, kTrustFull, nullptr},
    {u"enablehtml", W, kTrustFull, u"1"},
    {u"enableemptyscenehint", R, kTrustFull, nullptr},
    {u"enableemptyscenehint", W, kTrustFull, u"2"},
    {u"enablecrypt", R, kTrustFull, nullptr},
    {u"enablecrypt", W, kTrustFull, u"1"},
    {u"enableevr", R, kTrustFull, nullptr},
    {u"enableevr", W, kTrustFull, u"1"},
    {u"enableevrhwcap", R, kTrustFull, nullptr},
    {u"enableevrhwcap", W, kTrustFull, u"1"},
    {u"enabledx11r", R, kTrustFull, nullptr},
    {u"enabledx11r", W, kTrustFull, u"1"},
    {u"enabledx11rs", R, kTrustFull, nullptr},
    {u"enabledx11rs", W, kTrustFull, u"1"},
    {u"enablecopyf", R, kTrustFull, nullptr},
    {u"enablecopyf", W, kTrustFull, u"1"},
    {u"enablew8scmipmaps", R, kTrustFull, nullptr},
    {u"enablew8scmipmaps", W, kTrustFull, u"1"},
    {u"enablemf", R, kTrustFull, nullptr},
    {u"enablemf", W, kTrustFull, u"1"},
    {u"enableme", R, kTrustFull, nullptr},
    {u"enableme", W, kTrustFull, u"1"},
    {u"enablehtmlprop", R, kTrustFull, nullptr},
    {u"enablehtmlprop", W, kTrustFull, u"1"},
    {u"enablehtmlpanel", R, kTrustFull, nullptr},
    {u"enablehtmlpanel", W, kTrustFull, u"1"},
    // Watermark.
    {u"watermark", R, kTrustFull, nullptr},
    {u"watermark", W, kTrustFull, u"logo.png"},
    {u"watermarkparams", R, kTrustFull, nullptr},
    {u"watermarkparams", W, kTrustFull, u"0.5,0.5,0.1,0.1"},
    // Game-source and overlay settings.
    {u"gsuniqueid", R, kTrustFull, nullptr},
    {u"gsuniqueid", W, kTrustFull, kGuid},
    {u"gsrelatedparents", R, kTrustFull, nullptr},
    {u"gsrelatedparents", W, kTrustFull, u"1,2"},
    {u"gsextraconfig", R, kTrustFull, nullptr},
    {u"gsextraconfig", W, kTrustFull, u"Options=1"},
    {u"gstrackactiveminsize", R, kTrustFull, nullptr},
    {u"gstrackactiveminsize", W, kTrustFull, u"10,20"},
    {u"overlayss", R, kTrustFull, nullptr},
    {u"overlayss", W, kTrustFull, u"1"},
    {u"interactskype", R, kTrustFull, nullptr},
    {u"interactskype", W, kTrustFull, u"1"},
    // Audio objects and meters. A bare dialog has no audio engine and no window.
    {u"audiodev", R, kTrustFull, nullptr},
    {u"audiodev", W, kTrustFull, u"<configuration />", E_UNEXPECTED},
    {u"audiodev:mic2", R, kTrustFull, nullptr},
    {u"audiodev:mic2", W, kTrustFull, u""},
    {u"audiodevprop:mic2:volume", R, kTrustFull, nullptr, kNoSuchAudioObject},
    {u"audiodevprop:mic2:volume", W, kTrustFull, u"50", kNoSuchAudioObject},
    {u"audiofoo", R, kTrustFull, nullptr, E_NOTIMPL},
    {u"meterswnd", R, kTrustFull, nullptr},
    {u"meterswnd", W, kTrustFull, u"1234"},
    {u"metersmsg", R, kTrustFull, nullptr},
    {u"metersmsg", W, kTrustFull, u"1049"},
    // The program version, read-only.
    {u"version", R, kAnyLevel, nullptr},
    {u"version", W, kTrustFull, u"1.0", E_NOTIMPL, E_NOTIMPL},
    // Global scripts and plug-ins. A bare dialog has no script and no built-in context, and the
    // scripts made by these rows have no configuration and no page.
    {u"globalscript:s", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscript:s", W, kTrustFull, u"https://pages.test/s"},
    {u"globalscriptparams:s", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscriptparams:s", W, kTrustFull, u"<params permission=\"20\"/>"},
    {u"globalscriptdll:s", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscriptdll:s", W, kTrustFull, u"a.so"},
    {u"globalscriptdll", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscriptdll", W, kTrustFull, u"a.so", E_INVALIDARG},
    {u"globalscriptdllex", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscriptdllex", W, kTrustFull, u"a.so", E_INVALIDARG},
    {u"globalscriptdllallownotsigned", R, kAnyLevel, nullptr},
    {u"globalscriptdllallownotsigned", W, kTrustFull, u"1"},
    {u"globalscriptdllpath", R, kTrustFull, nullptr},
    {u"globalscriptdllpath", W, kTrustFull, u"plugins"},
    {u"globalscriptwnd:s", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscriptwnd:s", W, kTrustFull, u"1", E_NOTIMPL},
    {u"globalscriptprop:s:title", R, kTrustFull, nullptr, E_INVALIDARG},
    {u"globalscriptprop:s:title", W, kTrustFull, u"x", E_INVALIDARG},
    {u"globalscriptdllgrant:s", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"globalscriptdllgrant:s", W, kTrustFull, u""},
    {u"globalscriptdlldogrant:s", R, kAnyLevel, nullptr, E_INVALIDARG},
    {u"globalscriptdlldogrant:s", W, kTrustFull, u"0"},
    {u"globalprop:title", R, kTrustFull, nullptr, E_NOTIMPL},
    {u"globalprop:title", W, kTrustFull, u"x"},
    {u"dllgrantall", R, kTrustFull, nullptr},
    {u"dllgrantall", W, kTrustFull, u"1"},
    // The presentation's script properties.
    {u"presproperty:g:n", R, kTrustFull, nullptr},
    {u"presproperty:g:n", W, kTrustFull, u"v"},
    // Text stores, view overlays, HTML pages and camera settings.
    {u"videoitemprop:x", R, kTrustFull, nullptr},
    {u"videoitemprop:x", W, kTrustFull, u"v"},
    {u"protectedprop:x", R, kTrustFull, nullptr},
    {u"protectedprop:x", W, kTrustFull, u"v"},
    {u"htmloverlay", R, kTrustFull, nullptr},
    {u"htmloverlay", W, kTrustFull, u"<html/>"},
    {u"tutorialconfig", R, kTrustFull, nullptr},
    {u"tutorialconfig", W, kTrustFull, u"abc"},
    {u"html:x", R, kTrustFull, nullptr},
    {u"html:x", W, kTrustFull, u"<html/>"},
    {u"htmlurl:x", R, kTrustFull, nullptr},
    {u"htmlurl:x", W, kTrustFull, u"https://pages.test/x.html"},
    {u"htmlparams:x", R, kTrustFull, nullptr},
    {u"htmlparams:x", W, kTrustFull, u"<browser/>"},
    {u"htmlcall:x", R, kTrustFull, nullptr, E_NOTIMPL},
    {u"htmlcall:x", W, kTrustFull, u"x"},
    {u"prescam:cam", R, kTrustFull, nullptr, E_INVALIDARG},  // no settings for it yet
    {u"prescam:cam", W, kTrustFull, u"<camera width=\"640\"/>"},
    // Device and game lists. A bare dialog has no system classes, so the lists fail once the
    // level let them through.
    {u"gsenum", R, kTrustBrowser, nullptr},
    {u"gsenum", W, kAnyLevel, u"x", E_NOTIMPL},
    {u"dshowenum:nocategory", R, kAnyLevel, nullptr, CO_E_CLASSSTRING},
    {u"dshowenum:vsrc", W, kAnyLevel, u"x", E_NOTIMPL},
    {u"wasapienum", R, kAnyLevel, nullptr, REGDB_E_CLASSNOTREG},
    {u"wasapienum", W, kAnyLevel, u"x", E_NOTIMPL},
    // View and render options.
    {u"swgfx", R, kTrustFull, nullptr},
    {u"swgfx", W, kAnyLevel, u"1", E_NOTIMPL},
    {u"mixpreview:enable", R, kTrustFull, nullptr},
    {u"mixpreview:enable", W, kTrustFull, u"1"},
    {u"mixpreview:scale", R, kTrustFull, nullptr},
    {u"mixpreview:scale", W, kTrustFull, u"0.5"},
    {u"mixpreview:alpha", R, kTrustFull, nullptr},
    {u"mixpreview:alpha", W, kTrustFull, u"0.5"},
    {u"mixpreview:border", R, kTrustFull, nullptr},
    {u"mixpreview:border", W, kTrustFull, u"255"},
    {u"randomnoise", R, kTrustFull, nullptr},
    {u"randomnoise", W, kTrustFull, u"1", E_UNEXPECTED},  // no program view
    {u"hosthwnd", R, kTrustFull, nullptr, E_INVALIDARG},  // no view
    {u"hosthwnd:1", W, kTrustFull, u"0", E_INVALIDARG},
    {u"srcmouseeventrate", R, kTrustFull, nullptr},
    {u"srcmouseeventrate", W, kTrustFull, u"30"},
    {u"remembercams", R, kTrustFull, nullptr},
    {u"remembercams", W, kTrustFull, u"1"},
    {u"copypastetext", R, kTrustFull, nullptr},
    {u"copypastetext", W, kTrustFull, u"1"},
    {u"msaa", R, kTrustFull, nullptr},
    {u"msaa", W, kTrustFull, u"4,0"},
    {u"msaacaps", R, kTrustFull, nullptr},
    {u"msaacaps", W, kAnyLevel, u"4", E_NOTIMPL},
    {u"mlaa", R, kTrustFull, nullptr},
    {u"mlaa", W, kTrustFull, u"1"},
    {u"snapenable", R, kTrustFull, nullptr},
    {u"snapenable", W, kTrustFull, u"1"},
    // Editor and camera-processing options.
    {u"videoitemhtmlparams", R, kTrustFull, nullptr},
    {u"videoitemhtmlparams", W, kTrustFull, u"<p/>"},
    {u"oemallowed", R, kTrustFull, nullptr},
    {u"oemallowed", W, kTrustFull, u"1"},
    {u"smartcam:userid", R, kTrustFull, nullptr},
    {u"smartcam:userid", W, kTrustFull, u"1"},
    {u"smartcam:smdnn_device_flags", R, kTrustFull, nullptr},
    {u"smartcam:smdnn_device_flags", W, kTrustFull, u"1"},
    {u"smartcam:smdnn_cache_path", R, kTrustFull, nullptr},
    {u"smartcam:smdnn_cache_path", W, kTrustFull, u"/tmp/cache"},
    {u"slicrossfire", R, kTrustFull, nullptr},
    {u"slicrossfire", W, kTrustFull, u"1"},
    // The clipboard is read at every level.
    {u"app:clipboard", R, kAnyLevel, nullptr},
    {u"app:clipboard", W, kAnyLevel, u"x", E_NOTIMPL},
    // Experimental switches; the eye tracker's state is read at every level.
    {u"experimental:sndupdate", R, kTrustFull, nullptr},
    {u"experimental:sndupdate", W, kTrustFull, u"1"},
    {u"experimental:sndctrl", R, kTrustFull, nullptr},
    {u"experimental:sndctrl", W, kTrustFull, u"1"},
    {u"experimental:srcpropnewdlg", R, kTrustFull, nullptr},
    {u"experimental:srcpropnewdlg", W, kTrustFull, u"1"},
    {u"experimental:srcsel", R, kTrustFull, nullptr},
    {u"experimental:srcsel", W, kTrustFull, u"1"},
    {u"experimental:elgatom2ts", R, kTrustFull, nullptr},
    {u"experimental:elgatom2ts", W, kTrustFull, u"1"},
    {u"experimental:allowevrforhdpvr", R, kTrustFull, nullptr},
    {u"experimental:allowevrforhdpvr", W, kTrustFull, u"1"},
    {u"experimental:tobii", R, kTrustFull, nullptr},
    {u"experimental:tobii", W, kTrustFull, u"0"},  // not registered: nothing to do
    {u"experimental:tobiiactive", R, kAnyLevel, nullptr},
    {u"experimental:tobiiactive", W, kAnyLevel, u"1", E_NOTIMPL},
    {u"experimental:zorvicter", R, kTrustFull, nullptr},
    {u"experimental:zorvicter", W, kTrustFull, u"1"},
    {u"experimental:multitrackrec", R, kTrustFull, nullptr},
    {u"experimental:multitrackrec", W, kTrustFull, u"1"},
    {u"experimental:presformat", R, kTrustFull, nullptr},
    {u"experimental:presformat", W, kTrustFull, u"1"},
    {u"experimental:audioengine", R, kTrustFull, nullptr},
    {u"experimental:audioengine", W, kTrustFull, u"1"},
    // The render engine: the adapter at every level both ways, its properties at full trust.
    {u"mixeradapter", R, kAnyLevel, nullptr},
    {u"mixeradapter", W, kAnyLevel, u"1"},
    {u"mixermsaacaps", R, kTrustFull, nullptr, E_UNEXPECTED},  // no engine
    {u"mixermsaacaps", W, kTrustFull, u"4", E_UNEXPECTED},
    // The editor's options.
    {u"vpshowsrcprop", R, kTrustFull, nullptr},
    {u"vpshowsrcprop", W, kTrustFull, u"2"},
    {u"vpselsrclocked", R, kTrustFull, nullptr},
    {u"vpselsrclocked", W, kTrustFull, u"1"},
    {u"vpallowfilesdrop", R, kTrustFull, nullptr},
    {u"vpallowfilesdrop", W, kTrustFull, u"1"},
    {u"vpallowsrccrop", R, kTrustFull, nullptr},
    {u"vpallowsrccrop", W, kTrustFull, u"1"},
    {u"vpallowsrcrotate", R, kTrustFull, nullptr},
    {u"vpallowsrcrotate", W, kTrustFull, u"1"},
    // The log output (closed by the empty name) and the device questions, read at every level
    // (the camera consumers are no class of a bare dialog, and the device is not listed).
    {u"global:logoutput", R, kTrustFull, nullptr},
    {u"global:logoutput", W, kTrustFull, u""},
    {u"utils:detectassocaud:cam", R, kAnyLevel, nullptr, REGDB_E_CLASSNOTREG},
    {u"utils:detectbuiltinaud:cam", R, kAnyLevel, nullptr, E_FAIL},
    {u"utils:detectcamactiveprocess:cam", R, kAnyLevel, nullptr, REGDB_E_CLASSNOTREG},
    {u"utils:detectcamactiveprocess:cam", W, kAnyLevel, u"x", E_NOTIMPL},
    {u"utils:detectusbspeed:cam", R, kAnyLevel, nullptr, REGDB_E_CLASSNOTREG},
    // Commands: the dispatcher's gate, before a command's own work.
    {u"newpresets", C, kTrustScenes, u"1,2"},
    {u"loadpresets", C, kTrustScenes, u"1,2"},
    {u"savepresets", C, kTrustScenes, u"1,2"},
    {u"deletepreset", C, kTrustScenes, u"1,2"},
    {u"swappresets", C, kTrustScenes, u"1,2"},
    {u"shiftpresets", C, kTrustScenes, u"1,2"},
    {u"redosceneprepare", C, kTrustScenes, u"1,2"},
    {u"redoscenefinish", C, kTrustScenes, u"1,2"},
    {u"redoscene", C, kTrustScenes, u"1,2"},
    {u"reinitsources", C, kTrustScenes, u"1,2"},
    {u"addcamera", C, kTrustBrowser, u"1,2"},
    {u"addcamera:0", C, kTrustBrowser, u"1,2", E_INVALIDARG},  // a bare dialog has no view 0
    {u"addgamesource", C, kTrustBrowser, u"1,2"},
    {u"addfile", C, kTrustBrowser, u"1,2"},
    {u"addscreen", C, kTrustBrowser, u"1,2"},
    {u"addurl", C, kTrustBrowser, u"1,2"},
    {u"additem", C, kTrustBrowser, u"1,2"},
    {u"addcollection", C, kTrustBrowser, u"1,2"},
    {u"addgroup", C, kTrustBrowser, u"1,2"},
    {u"addtogroup", C, kTrustBrowser, u"1,2"},
    {u"removefromgroup", C, kTrustBrowser, u"1,2"},
    {u"removefromgroupall", C, kTrustBrowser, u"1,2"},
    {u"removesrc", C, kTrustBrowser, u"1,2"},
    {u"pastesrc", C, kTrustBrowser, u"1,2"},
    {u"scenepresetcopy", C, kTrustBrowser, u"1,2"},
    {u"scenepresetcopybyidx", C, kTrustBrowser, u"1,2"},
    {u"scenepresetswap", C, kTrustBrowser, u"1,2"},
    {u"scenepresetshift", C, kTrustBrowser, u"1,2"},
    {u"srcsettings", C, kTrustFull, u"1,2"},
    {u"srcmoveup", C, kTrustFull, u"1,2"},
    {u"srcmovedown", C, kTrustFull, u"1,2"},
    {u"srceditlabel", C, kTrustFull, u"1,2"},
    {u"srceditlabelcancel", C, kTrustFull, u"1,2"},
    {u"newdialog", C, kTrustBrowser, u"1,2"},
    {u"newautodialog", C, kTrustBrowser, u"1,2"},
    {u"stopsound", C, kTrustFull, u"1,2"},
    {u"startads", C, kTrustFull, u"1,2"},
    {u"stopads", C, kTrustFull, u"1,2"},
    {u"sendmeta", C, kTrustBrowser, u"1,2"},
    {u"startedititem", C, kTrustFull, u"1,2"},
    {u"stopedititem", C, kTrustFull, u"1,2"},
    {u"startstream", C, kTrustFull, u"1,2"},
    {u"stopstream", C, kTrustFull, u"1,2"},
    {u"startstreamvcam", C, kTrustFull, u"1,2"},
    {u"stopstreamvcam", C, kTrustFull, u"1,2"},
    {u"changestream", C, kTrustFull, u"1,2"},
    {u"changestreamvcam", C, kTrustFull, u"1,2"},
    {u"soundmoncheckdlg", C, kTrustFull, u"1,2"},
    {u"soundmonshowdlg", C, kTrustFull, u"1,2"},
    {u"updatesrccolumn", C, kTrustFull, u"1,2"},
    {u"restartmixer", C, kTrustFull, u"1,2"},
    {u"flushcapture", C, kTrustFull, u"1,2"},
};

// The command bodies are other tests' subject: here every body that the gate lets through
// succeeds, so a row's answer is the gate's.
class GateProbeDialog : public CHaldorDlg {
protected:
    HRESULT RunCommandFamily(CommandFamily, CommandCall&) override { return S_OK; }
};

// Each probe runs on a dialog of its own, so no row sees another's writes.
HRESULT Probe(const TrustRow& row, UINT level) {
    GateProbeDialog dialog;
    switch (row.direction) {
        case Direction::kRead:
            return ReadProperty(dialog, row.name, level).result;
        case Direction::kWrite:
            return dialog.SetProperty(row.name, row.value, level);
        case Direction::kCall:
            return dialog.CallFunction(row.name, row.value, level);
    }
    return E_UNEXPECTED;
}

TEST(TrustLevelsTest, EachNameNeedsItsLevel) {
    for (const TrustRow& row : kTrustTable) {
        const std::u16string name = row.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()) +
                     (row.direction == Direction::kRead    ? " read"
                      : row.direction == Direction::kWrite ? " write"
                                                           : " call"));
        EXPECT_EQ(Probe(row, row.lowestLevel), row.passed);
        EXPECT_EQ(Probe(row, kTrustFull), row.passed);
        if (row.lowestLevel != kAnyLevel) {
            EXPECT_EQ(Probe(row, row.lowestLevel - 1), row.below);
        }
    }
}

// The listings come from the tables that dispatch: each name the program answers is listed with
// the level its probe found, and a name it does not have is not.
TEST(TrustLevelsTest, TheListingsShowEachNameWithTheLevelItNeeds) {
    for (const TrustRow& row : kTrustTable) {
        CString name(row.name);
        name.MakeLower();
        SCOPED_TRACE(std::string(name.str().begin(), name.str().end()));
        if (row.direction == Direction::kCall) {
            const FoundCommand found = FindCommand(name.str());
            ASSERT_NE(found.row, nullptr);
            EXPECT_EQ(found.row->minimumLevel, row.lowestLevel);
            EXPECT_FALSE(found.row->description.empty());
            continue;
        }
        const KeyRow* listed = FindKeyRow(DialogPropertyChain(), name.str());
        if (listed == nullptr) {
            EXPECT_EQ(row.passed, E_NOTIMPL) << "a key the program answers is not listed";
            continue;
        }
        EXPECT_FALSE(listed->description.empty());
        const UINT level =
            row.direction == Direction::kRead ? listed->readLevel : listed->writeLevel;
        if (level == kNoDirection) {
            EXPECT_EQ(row.passed, E_NOTIMPL) << "a direction the program answers is not listed";
        } else {
            EXPECT_EQ(level, row.lowestLevel);
        }
    }
}

}  // namespace
