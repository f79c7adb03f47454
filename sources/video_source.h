// The source object: what one or more items show. It owns a nested scene for its whole life; a
// group source shows that scene, so groups nest to any depth. Ownership of the scene, item and
// source tree is described in scenes/scene_config.h.
//
// A source runs while an item uses it: items count themselves as shown or held-hidden users,
// the first user starts the source (Start, which makes its engine objects) and it unloads when
// both counts fall to zero. Operations run on the UI thread; only the text copy is read from
// other threads, under its lock.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "common/util/insertion_ordered_set.h"
#include "engines/browser/browser_component.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/picture/resources.h"
#include "records/game_source_list.h"
#include "records/source_place.h"
#include "scenes/scene_config.h"
#include "scenes/scene_use_ref.h"
#include "sources/game_capture_options.h"
#include "sources/source_duplication_callback.h"
#include "sources/source_event_ids.h"
#include "sources/video_sync.h"

class AudioSystemLink;
class CHaldorDlg;
class CVideoItem;
class CGlobalScriptContext;
class CVideoItemCefBrowserCB;
class CVideoSourcePlugin;
namespace haldor::special {
class ItemScripting;
}
class CZorvicScriptDllCtx;
class WebContentDownloads;

// The deepest a group's nested scene may stand: scene levels counted from the outermost scene
// element of a document (1). Reading and writing both stop there, so a hostile file nesting
// groups thousands deep, or a group that shows itself, cannot exhaust the stack.
constexpr int kMaxSceneNesting = 64;

// The public face is IUnknown; the settings record CVideoSourcePlace is its second base, whose
// exchange the source's part of the item element extends.
class CVideoSource : public ComObject<IUnknown>, public CVideoSourcePlace {
public:
    // Makes the nested scene and applies the run state. When the nested scene cannot be made,
    // `status` (may be null) receives the failure and the source has none; it is left untouched
    // otherwise. The source is usable as an unloaded source either way.
    explicit CVideoSource(HRESULT* status);
    // Unloads, leaves its sync group and closes the launcher handle.
    ~CVideoSource() override;

    // The source's part of the item element: the settings record, then for a group its nested
    // scene as the "placement" child. After reading, with an owner, the nested scene joins the
    // presentation's nested scenes when the source is a group and leaves them otherwise. False
    // when the record or the nested scene failed, when a group's element has no "placement"
    // child, or when the nested scene would stand deeper than kMaxSceneNesting (it is then
    // neither read nor written).
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // ---- Engine objects (source_engine_object.cpp) ----
    // The engine object of a running source, described for its kind and made by the render
    // engine; see source_engine_object.cpp. `target` is the game a kind-7 source captures.
    HRESULT CreateEngineObject(int kind, const CString& text,
                               const CZorvicGameSourceXML_src* target);
    // The volume in percent the source plays at: its playlist entry's volume scaled by its own.
    int GetEffectiveVolume() const;

    // ---- Kind (source_kind.cpp) ----
    // The effective kind of the settings: a built-in picture decides between 1 and 4; without
    // one the file-like kinds (1, 4, 6, 8, 9, 10) are classified again from `item`; every other
    // kind is kept. `animated` is set to 1 for a GIF played as a media file, else untouched.
    SourceKind ResolveKind(INT& animated) const;

    // ---- Lifecycle (source_lifecycle.cpp) ----
    // Create, then the self-keyed flag from the effect and live parts the graph holds. Gives
    // Create's result.
    HRESULT Start();
    // Unloads, then makes the engine objects from the settings. Only Start calls it.
    HRESULT Create();
    // Releases everything the running source holds and saves what must survive (SaveState).
    // The render engine reference and the user counts stay.
    void Unload();
    // Starts the source again when it has a user (its result, else S_OK), then re-activates its
    // active items.
    HRESULT Reload();
    // E_POINTER for null. Sets the text and the kind, then the effective kind; joins or leaves
    // the owner's nested scenes by kind. Does not restart the source.
    HRESULT SetSourceText(const WCHAR* text, SourceKind kind);
    // SetSourceText, then as Reload.
    HRESULT SetSourceAndRestart(const WCHAR* text, SourceKind kind);
    // Re-points the source, or, when either side is a shared kind, every item to a new source
    // (the first item makes it, the others attach). Always S_OK.
    HRESULT ChangeSourceForAllItems(const WCHAR* text, SourceKind kind);
    // Pushes the settings into the running objects and redraws the items. S_OK.
    HRESULT ReapplySettings();
    // ---- Volume (source_volume.cpp) ----
    // What the engines get of the source's sound: the attenuation of its graph, or its plug-in's
    // level, and with the audio engine the routing of its system-audio capture. A source is heard
    // only while a visible item of the current scene shows it (or an item of the main view's
    // scene shows its shared device), unless it keeps its audio. The graph's or the plug-in's
    // result; 1 with neither.
    HRESULT ApplyVolume();
    // The plug-in page's level in percent: the render object's "audio\\level" first (unchecked),
    // then, while the owner's sound control is off, "SetVolume(<level>);" in the page. S_OK with
    // sound control on; E_UNEXPECTED without a page; the page's failure as it comes
    // (source_plugin_calls.cpp).
    HRESULT SetPluginVolume(int level);
    // Game capture options into the running objects (source_game_capture.cpp): the children's
    // sources first (ApplyToChildSources), then, for a game source with a render object, the
    // mouse, alpha, smoothing and frame-time limit options. 1 when there is no such object,
    // else 0. `full` also hands the render object a capture companion with the surface-sharing,
    // encoding and ideal-size values.
    HRESULT ApplyGameCaptureParams(INT full);
    // ---- Rotation and post-processing (source_rotation.cpp) ----
    // Stores the angle as 0..359; when whether the picture is quarter-turned changes, every
    // item's position (and its presets') turns to the output's aspect. Non-zero when `or_angle`
    // changed.
    INT SetRotation(INT angle);
    // What items draw: the render object, or with orientation correction a rotation wrapper
    // around it (its id then becomes the object id), built under the render lock. Then every
    // duplication callback is told the object id, outside the render lock; one that answers
    // RPC_E_DISCONNECTED is dropped.
    void ApplyRotation();
    // The children's sources first (ApplyToChildSources); then "params\deinterlace" and
    // "params\postproc" (HDR to SDR, deinterlacing pass) on the render object. 1 without one.
    HRESULT ApplyPostProcessParams();
    // The same for "params\yuvtorgb".
    HRESULT ApplyYuvToRgb();
    // 1 when the second availability flag is set already; otherwise sets it, pushes the items'
    // render objects, asks the owner to refresh their scenes and gives 0.
    INT RequestRedraw();
    // One shown user fewer; unloads when no user is left, then applies the run state. S_OK.
    HRESULT ReleaseShownUse();

    // ---- Live device appliers (live_device_appliers.cpp) ----
    // Each pushes a setting into the running graph, or, when the graph lacks an effect the
    // setting needs or has one it no longer wants, asks for a rebuild (RequestRebuild) and gives
    // that result. "The graph" is the effect container when there is one, else the graph
    // object; operations on "the own graph" use the graph object only.
    // The stream delay of a capture device (kind 2; S_OK for others): S_FALSE without graphs.
    HRESULT ApplyStreamDelay();
    // The frame-rate converter: S_FALSE without a graph.
    HRESULT ApplyFrameRateConversion();
    // Keeps the capture pin's format in the device's camera record, then the device settings
    // (SaveDeviceSettings); nothing for other kinds or without a record. E_UNEXPECTED without
    // the own graph.
    HRESULT SaveCaptureFormat();
    // Keeps the device's crossbar routes and control values in its camera record.
    HRESULT SaveDeviceSettings();
    // The depth camera's green-screen setting on the own graph's video source.
    HRESULT ApplyDeviceProperties();

    // ---- Effect filters (source_effect_filters.cpp) ----
    // The eye-tracker overlay on or off ("tobii\\enable"): 1 without a render object, else the
    // set's result.
    HRESULT ApplyEyeTrackerEnabled();
    // The overlay's look (decay, strength, radius, colour, trail, filtering, fill): 1 without a
    // render object, else 0.
    HRESULT ApplyEyeTrackerSettings();
    // The depth camera filter and the background removal of the effect graph
    // (ConfigureSmartCamFilter, ConfigureBackgroundRemoval); E_POINTER when the graph has none.
    HRESULT ApplySmartCamSettings();
    HRESULT ApplyBackgroundRemovalSettings();

    // ---- Audio appliers (source_audio_appliers.cpp) ----
    // The audio delay and gain effects: S_FALSE without a graph or the effect, E_NOINTERFACE
    // when it lacks its settings.
    HRESULT ApplyAudioDelay();
    HRESULT ApplyAudioGain();
    // The output device of the graph's sound and of the render object, from the source's
    // sound-device setting. S_OK.
    HRESULT ApplyAudioRenderer();

    // ---- Users (source_users.cpp) ----
    // One shown user more; applies the run state and starts the source for its first user.
    // True when it started, with Start's result in `started`.
    bool AddShownUse(HRESULT& started);
    // One held-hidden user more; starts the source for its first user, as AddShownUse.
    bool AddHiddenUse(HRESULT& started);
    // One held-hidden user fewer; unloads when no user is left.
    void ReleaseHiddenUse();

    // ---- Saved state and run state (source_state.cpp) ----
    // Keeps the position (and, when visible in the current scene, whether it ran) of a playable
    // source in LastPosition and LastRunState.
    void SavePlayback();
    // Pauses, seeks to LastPosition and runs again as LastRunState says.
    void RestorePlayback();
    // What must survive an unload: the playback, a plug-in's configuration (after the '*' of
    // the text), the screen target, the scene reference's name, and the states of a group's
    // items' sources.
    void SaveState();
    // Pauses or resumes by the shown-user count and LowPower.
    void ApplyRunState();

    // ---- Playback synchronisation (source_sync.cpp) ----
    // Moves the source into `group`, or with none into a new private group; the group's id
    // becomes the settings' sync group id. S_OK; E_OUTOFMEMORY, with the source left in its
    // group, when no new group can be made.
    HRESULT AttachSync(CVideoSync* group);
    // Whether the source plays a local media file through its sync group: playable, with a
    // graph and a group.
    bool HasPlaybackSync() const { return playable != 0 && graphObject && syncGroup; }
    // The group the source plays in; every source has one once constructed. Counted.
    ComPtr<CVideoSync> syncGroup;
    // The position the group last read of this member when it started the group. 100 ns.
    INT64 lastGraphTime = 0;

    // ---- Group region (source_scene_region.cpp) ----
    // A group's region of interest follows its nested scene: a new bounds and size go into the
    // render object, then the items redraw. 0, or the first failing XML or engine result.
    HRESULT OnSceneChanged(CVideoPlaceConfig* scene);
    // The same with the remembered region and without redrawing the items.
    HRESULT ApplySceneRegion();

    // ---- Queries (source_queries.cpp, source_geometry.cpp) ----
    // The picture size, or with `wantAspect` the aspect ratio, known for the source.
    bool GetNativeSize(SIZE& size, bool wantAspect) const;
    // Output pixels of what a group shows; false without a nested scene or an item.
    bool GetSceneSourceSize(SIZE& size) const;
    // The output size of the first item's owner; 0 x 0 without one.
    SIZE GetOwnerResolution() const;
    // The render lock of the first item's owner; null without one.
    CCritSec* GetRenderLock() const;
    // Items whose scene is not a preview's own scene.
    INT CountActiveItems() const;
    bool UsesMipmaps() const;
    // The launcher id of the last matched game while that launcher runs; 0 otherwise.
    DWORD GetUnsignalledState() const;
    // Forgets the game process the source launched: its id, and its handle closed.
    void CloseLauncher();
    bool IsUsedInCurrentScene() const;
    bool IsVisibleInCurrentScene() const;
    // Whether a visible item of the main view's current scene, or of a group placed directly
    // in it (with the group's item visible too), shows the same source text in any letter case:
    // a shared device heard through another source of it.
    bool IsTextShownInMainView() const;
    // Whether a page listens to any item that shows the source.
    bool AnyItemHasHandlers() const;
    // The source's "itemlist": the ids of the items that show it, in list order, each as a braced
    // GUID, joined with ","; empty for none. Any thread.
    CString ItemList() const;
    // What the source does once it has played to its end: its on-finish action ("opfin"), but 2
    // for a looping playlist of fewer than two entries, which simply plays its file again.
    INT GetFinishAction() const;
    // Turns `rect` (unit coordinates) a quarter turn on the output canvas about its centre;
    // unchanged while the owner's output has no size.
    void AdjustRectToViewAspect(RectF& rect) const;
    void AdjustItemsToViewAspect();
    bool IsRotatedQuarterTurn() const;
    // A scene reference's name follows the referenced scene's title.
    void UpdateSceneReferenceName();

    // ---- Scene loads (source_plugin_calls.cpp) ----
    // Calls the function `name` of the source's plug-in page, with `argument` (none: without
    // arguments). E_POINTER without a name; E_UNEXPECTED for a source without a page;
    // E_INVALIDARG, with nothing run, for a name that is no script identifier; the page's
    // failure as it comes. On success a plug-in answer stored under the function's name becomes
    // `result`, which is left as it was otherwise.
    HRESULT CallPluginFunction(CString& result, const WCHAR* name, const WCHAR* argument);
    // Gives the plug-in page the value of its property `name` through the page's setter
    // ("Set<name>('<value>');", BuildSetterCall). E_INVALIDARG, with nothing run, for a name that
    // is no script identifier; E_UNEXPECTED for a source without a page; the page's failure as it
    // comes. The plug-in call map is left as it is: the page reports its new value itself.
    HRESULT SetPluginConfiguration(const CString& name, const CString& value);
    // Gets (`get` true) or sets a plug-in value named `name` ("Configuration" when null). A get
    // answers what the page last reported into the plug-in call map (E_FAIL, `text` untouched,
    // when it never did); a set runs the page's setter "Set<name>" with `text`
    // (SetPluginConfiguration). E_UNEXPECTED without a page.
    HRESULT GetPluginConfiguration(CString& text, bool get, const WCHAR* name);
    // The address of the plug-in's configuration page as the page reported it ("ConfigurationPage"
    // in the call map): E_FAIL when it did not; E_UNEXPECTED without a page.
    HRESULT GetConfigurationPage(CString& text);
    // Runs `script` in the source's page: E_UNEXPECTED without a page, the page's failure, or
    // S_OK.
    HRESULT SendEngineCommand(const CString& script);

    // ---- Browser pages (source_browser.cpp, source_browser_options.cpp) ----
    // Connects the page of a web-page source whose render object exists: configures and creates
    // the browser, hooks the page callback, loads what `text` names (browser_page_setup.h), and
    // sets the grant, the "Configuration" entry, zoom and hidden state. S_OK without a browser
    // component page; E_FAIL for an "htmlurl:" text without '*'; the failure of configuring or
    // creating the browser.
    HRESULT SetUpBrowserSource(const CString& text);
    // A plug-in's companion options document (its text): configuration page, cookie options,
    // right click, and for a newly added source the refresh switches and showing its settings.
    // The newly-added flag is cleared by every call. A text that does not load changes nothing.
    void ReadBrowserOptions(const CString& xml);
    // The system web browser is never shown here (a source marked for it is refused when its
    // engine object is made), so there is no document window to find: E_UNEXPECTED.
    HRESULT FindWebBrowserWindow();
    // The page's render size (BrowserSizeX/Y, else the size the page asked for, else from the
    // items) as the native size and into the render object. E_UNEXPECTED for kinds other than
    // 6, 8 and 9.
    HRESULT ApplyBrowserSize();
    // Takes BrowserSizeX/Y from the fit size of the first item in a user's scene (else the first
    // item) and raises "videoitem:browsersizeforce". 1 without items, else 0.
    INT ForceBrowserSizeFromItem();
    // The render size a page asked for, on the window thread: ApplyBrowserSize, then the items
    // redraw. S_FALSE without a render object.
    HRESULT ApplyPageRenderSize();
    // Whether a forwarded mouse move may pass at `rate` moves a second: 1 when at least
    // 1000 / rate whole milliseconds passed since the last one that passed, or the rate is below
    // 1; 0 when it is dropped.
    INT AcceptMouseMove(float rate);
    // ---- Screen targets (source_screen_capture.cpp) ----
    // Looks again for a screen source's window (FillScreenSourceXml), rewriting the text and
    // the display name; `changed` is 1 when the window changed or vanished, or while the
    // sticky flag is set, else 0. FillScreenSourceXml's result; E_UNEXPECTED, with nothing
    // touched, for other kinds.
    HRESULT CheckScreenTarget(INT& changed);
    // The same, with the change ORed into the sticky flag.
    HRESULT RefreshScreenTarget();
    // Pushes the screen capture options into the render object, or with `restart` starts the
    // source again; the children's sources first (ApplyToChildSources, without restart). 1 when
    // the source was not built as a screen source, or has no render object or a capture method
    // that takes no options.
    HRESULT ApplyScreenCaptureParams(INT restart);
    // The window changed since the source was created; cleared by Create and Unload.
    INT screenTargetChanged = 0;

    // ---- Members ----
    ComPtr<CVideoPlaceConfig> nestedScene;
    // ---- scene-model: the scene a scene-reference or group source shows, held while the
    // source is loaded: hidden while the source has no shown users, never with the full scene
    // object. ----
    SceneUseRef sceneUse{1};
    CHaldorDlg* owner = nullptr;  // handed on by the item that shows the source; may be none

    // The items that show the source, in attach order: the first one leads (its owner's output
    // size and render lock are the source's). Not counted (each item counts the source).
    // Changed on the UI thread only, through AttachItem and DetachItem, under itemsLock; the UI
    // thread reads it freely, other threads (the "itemlist" of a page call) under the lock. A
    // presentation may put any number of items on one source, so attaching and detaching take
    // constant time.
    haldor::InsertionOrderedSet<CVideoItem*> items;
    mutable CCritSec itemsLock;
    // Adds the item at the end unless it is listed already.
    void AttachItem(CVideoItem* item);
    void DetachItem(CVideoItem* item);
    // Those that draw the source's picture elsewhere (an output's composition), in registration
    // order; counted, and let go with the source. One that answers RPC_E_DISCONNECTED is dropped.
    std::list<ComPtr<IVideoSourceDuplicationCB>> duplicationCallbacks;
    // The playlist starts again from its first entry after its last.
    BOOL playlistLoop = 0;
    INT shownUsers = 0;       // items that show the source visibly
    INT heldHiddenUsers = 0;  // items that keep it running while hidden

    // Engine objects, each set to null before it is released.
    ComPtr<IRenderEngine> renderEngine;     // taken from the owner at each creation
    ComPtr<IJXMediaGraph> graphObject;      // the media graph or capture; effects are found on it
    ComPtr<IJXMediaGraph> effectContainer;  // a shared source's; preferred to the graph object
    // The render thread draws these under the render lock: they change only under it.
    ComPtr<IRenderObject> renderObject;
    ComPtr<IRenderObject> rotationWrapper;  // what items draw while the source is rotated
    CString renderObjectId;       // the render object's own id, while a wrapper's is the object id
    ComPtr<ICefBrowser> browser;  // web-page and 3D sources
    // The slide show of a presentation source, while its engine object lives; it hears every
    // source property name nobody else knows (special/video_item_powerpoint.h).
    std::unique_ptr<CVideoSourcePlugin> presentationPlugin;
    // The scripting of a movie's player control or a page's web-browser control hosted for the
    // source, while its engine object lives (special/item_scripting.h).
    std::unique_ptr<haldor::special::ItemScripting> itemScripting;
    ComPtr<IUnknown> audioObject;  // the system-audio object in the audio engine mode
    // What the source mixes of the dialog's sources mix; made on first use.
    std::unique_ptr<AudioSystemLink> audioLink;
    CString objectText;  // the description last handed to the render engine
    CString objectId;
    RectF region;  // a group's last region of interest

    // The source text as last created, for readers on other threads.
    CCritSec textLock;
    CString textCopy;
    // Answers of a plug-in page by name.
    CCritSec callMapLock;
    std::map<CString, CString> pluginCallMap;

    // While any of these is 0 the items drop their own render objects.
    INT available = 1;        // cleared by the watchdog, set on unload and item activation
    INT redrawRequested = 1;  // cleared by the per-source schedule, set by RequestRedraw
    INT outputShown = 1;      // an output viewer's output is shown
    INT replayHold = 0;       // an output viewer holds its replay while its schedule is paused
    BYTE sharedState = 0;     // 0 own objects; 1 a ready shared entry's; 2+ entry not ready
    DWORD unloadTime = 0;     // tick count of the last unload
    CString configurationPage;
    // ---- Browser pages ----
    // The page's callback and script context while its browser is connected (SetUpBrowserSource
    // to Unload); the UI thread only.
    ComPtr<CVideoItemCefBrowserCB> browserCallback;
    ComPtr<CZorvicScriptDllCtx> scriptContext;
    // Page content the page fetched ("GetWebContent"); stopped when the source unloads.
    std::unique_ptr<WebContentDownloads> webContentDownloads;
    // Guards what page calls change from the component's threads: the page render size, the
    // browser parameter text and the pending plug-in libraries.
    CCritSec pageLock;
    SIZE pageRenderSize{0, 0};  // as the page asked for it; 0 by 0 unset
    CString browserParams;      // the last options document the page handed in
    CString pendingLibraries;   // plug-in libraries the page waits to load until granted
    ComPtr<CGlobalScriptContext> pluginContext;  // the page's own plug-ins; made on first need
    // The level last pushed to the page (SetPluginVolume), for the page's own questions.
    std::atomic<INT> pageVolume{0};
    // The base address the page's content was loaded at; empty for an address.
    CString pageContentBase;
    // Whether the page was navigated to an http or https address.
    bool pageIsRemote = false;
    // Set by SetUpBrowserSource when the grant token of the address matches DllGrant; cleared by
    // Unload. Read by page calls from the component's threads.
    std::atomic<INT> pageGranted{0};
    // Set when a user added an item of the source; a page source shows its configuration once
    // for it, reading and clearing the flag in ReadBrowserOptions.
    INT newlyAdded = 0;
    // The mouse-move throttle: when the last move passed.
    DWORD lastMouseMoveTick = 0;
    bool mouseMoveThrottleArmed = false;
    INT animatedPicture = 0;  // a GIF played as a media file
    INT selfKeyed = 0;        // the source delivers its own transparency
    INT playable = 0;         // a local media file controlled through its sync group
    // The group time the media timer last saw; the cue points between it and the next reading
    // are the ones crossed. 100 ns.
    INT64 lastGroupTime = 0;
    INT audioOnly = 0;
    // Flags of the source ORed into its graph flags (graph_flags.h): the media of a transition.
    DWORD sourceFlags = 0;
    // While the source is being created (its own graph built, or a shared entry's objects taken
    // and set up), appliers do not ask for rebuilds: a rebuild would start another creation
    // inside this one, and sources of one device whose settings differ would ask in turn
    // without end.
    INT rebuildRequestsHeld = 0;
    INT invisible = 0;
    SourceKind createdKind = 0;  // what the engine object was last built for
    INT captureMode = -1;        // effective screen-capture mode
    SIZE nativeSize{0, 0};
    HRSRC builtInPicture = nullptr;  // a picture of the program shown instead of a file
    HWND window = nullptr;
    DWORD capturedProcessId = 0;
    HWND capturedWindow = nullptr;
    INT matchScore = 0;
    CZorvicGameSourceXML_src resolvedTarget;  // the game chosen by the last look-up
    DWORD launcherProcessId = 0;
    HANDLE launcherHandle = nullptr;  // opened for waiting only

    // ---- source-messages: what the render object last reported of itself (message 1049) ----
    // Its state 0, 1 or 2 and the tick count of the last change; the watchdog reads them.
    BYTE renderState = 0;
    DWORD renderStateTick = 0;
    // The render object could not capture the screen through a device context (state 257), or
    // can again (256).
    INT screenCaptureDcDisabled = 0;
    // What the game-source timer saw of a game capture's frame counter and when (the 32-bit
    // tick count), so that a capture whose frames stop can be told from one that delivers.
    // Window thread.
    INT64 seenFrameCount = 0;
    DWORD seenFrameCountTick = 0;
    INT framesFlowing = 0;

    GameCaptureOptions gameCaptureOptions;  // from the last game look-up; reset by Unload

private:
    // Each item's children are synchronised with it, then `apply` runs on each child's source;
    // the first negative result is returned at once. A child whose source is in such a walk
    // already (items that show each other through their children) is skipped, so the walk
    // ends (source_child_appliers.cpp).
    HRESULT ApplyToChildSources(const std::function<HRESULT(CVideoSource&)>& apply);
    bool applyingToChildren = false;
    // Makes the wrapper ApplyRotation describes; under the render lock.
    void BuildRotationWrapper();
    // Companion files and options read by Create (source_companions.cpp).
    void ReadCookieOptions();
    void ReadCompanionFiles();
    void ReadPluginContentEntries();
    // A shared source (a capture device or an external source) takes the engine objects of the
    // owner's preloaded entry, preloading it when missing: true with `result` set when it did,
    // or when preloading failed; false when the source goes on with objects of its own
    // (shared_source_lookup.cpp).
    bool RunSharedLookup(HRESULT& result);
    // Whether another source that shares this source's graph (a shared device) shows it.
    bool IsSharedGraphShownElsewhere() const;
    // An output viewer takes the objects of the running output its text names, when it runs
    // with them (the copy the outputs publish, OutputViewerTable: this runs under the render
    // lock); whether found or not, its volume and rotation apply.
    HRESULT CreateOutputViewer();
    // The game a game source (or a screen source in game mode) captures
    // (source_game_capture.cpp).
    HRESULT FindGameScreenTarget();
    void FindGameTarget();
    // Runs the presentation's slide show and turns `text` and `kind` into the screen source that
    // captures its window (source_presentation.cpp). The show's failure fails the source.
    HRESULT StartPresentation(CString& text, SourceKind& kind);
    // The graph the appliers change: the effect container, else the graph object.
    IJXMediaGraph* EffectGraph() const {
        return effectContainer ? effectContainer.Get() : graphObject.Get();
    }
    // The rebuild an applier asks for: the source property "refresh", unless rebuild requests
    // are held (S_FALSE then).
    HRESULT RequestRebuild();
    // Runs `script` in the source's page: E_UNEXPECTED without one, the page's failure as it
    // comes, else S_OK (source_plugin_calls.cpp).
    HRESULT RunPageScript(const CString& script);
    void DetachCallbacks();
    void PushItemRenderObjects();
    void UpdateItemRenders();
    // Each distinct scene that holds one of the items redraws (source_users.cpp).
    void RefreshScenesOfItems();
    // Activate without restart for every active item (source_users.cpp).
    void ActivateActiveItems();
    // Moves every item to a new source of the text and kind (ChangeSourceForAllItems;
    // source_users.cpp).
    void MoveItemsToNewSource(const WCHAR* text, SourceKind kind);

public:
    // The id the engine's notices name the source by (source_event_ids.h). It stays the last
    // member, so that the source leaves the registry before anything else of it goes.
    SourceEventRegistration m_eventRegistration{this};
};

// Releases what `source` held and stores a new source there with one reference. S_OK;
// E_OUTOFMEMORY with `source` empty; or the failure the construction reported, with the source
// stored all the same, for the caller to release.
HRESULT CreateVideoSource(ComPtr<CVideoSource>& source);
