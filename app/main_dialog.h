// The main dialog: the owner of the model. Scenes, items and sources point back to it (never
// counted: it outlives the model), and reach the presentation through it.
//
// Every reader and writer of host state that is not native code goes through its property and
// command interface (GetProperty, SetProperty, CallFunction), under a trust level; the
// dispatchers live in control/. Members are grouped by the lock that guards them; a member
// named without a lock is used on the UI thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/host_context.h"
#include "app/instance_identity.h"
#include "app/main_dialog_game_members.h"
#include "app/main_dialog_messages.h"
#include "app/main_dialog_window_member_types.h"
#include "app/main_menu_commands.h"
#include "app/option_word.h"
#include "app/preloaded_sources.h"
#include "app/settings.h"
#include "common/settings/kv_node.h"
#include "common/settings/reg_parser.h"
#include "control/events/app_event_queue.h"
#include "control/plugins/global_script_context.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/companion_interfaces.h"
#include "engines/render/render_engine.h"
#include "htmlui/picker_choices.h"
#include "outputs/cameras_share.h"
#include "outputs/haldor_cam_format.h"
#include "outputs/haldor_cam_format_kernel.h"
#include "outputs/output_entry.h"
#include "outputs/output_viewer_objects.h"
#include "outputs/virtual_camera_client.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/kernel/critical_section.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"
#include "platform/ui/hooks.h"
#include "records/app_data_file.h"
#include "records/effect_lists.h"
#include "records/source_place.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation.h"
#include "scenes/random_noise_values.h"
#include "special/tobii_cb.h"

struct CommandCall;
struct IAMCrossbar;
struct IKsPropertySet;
struct IReferenceClock;
struct IVideoFrameSink;
enum class CommandFamily : int;

class CControlHtmlDlg;
class CDuplicationCtx;
class CHaldorDlgUIEvent;
class CHaldorSkype;
class CVideoItem;
class CVideoSource;
class CJXXMLParser;
class CVideoSourceAudioSystem;
class CVideoThread;
struct IZorvicScriptDllPropertyBag;

// The order of the dialog's ranked locks: the outputs lock first, the render lock inside it
// (debug builds check it, critical_section.h).
inline constexpr LockRank kOutputsLockRank{10, "outputs lock"};
inline constexpr LockRank kRenderLockRank{20, "render lock"};

class CHaldorDlg : public CDialog {
public:
    // `optionWord`: the start-up switches (app/option_word.h); with kOptionNoRegistry nothing is
    // read from or written to the registry. `registryPath` (none for the product's key) is where
    // the settings record is saved.
    // This builds the members only: no view, no instance number, nothing loaded. Tests that
    // assemble the dialog they need start here.
    explicit CHaldorDlg(DWORD optionWord = kInitialOptionWord | kOptionNoRegistry,
                        const WCHAR* registryPath = nullptr);
    // The dialog start-up and the automation server make (app/main_dialog_construction.cpp):
    // the members, then two views, the instance number and the names derived from it, the
    // settings record (unless kOptionNoRegistry), the effect lists and the plug-in folder. The
    // registry store is opened on `registryPath` (the product's key when none) whatever the
    // option word says. A step that fails writes its HRESULT to `*result` (left untouched on
    // success) and ends construction there; the dialog is then only fit to be deleted.
    // `customChannel` (may be null) names the virtual-camera channel; the script property bag
    // (may be null) is held, with a reference, for the script plug-ins.
    CHaldorDlg(HWND parent, const WCHAR* registryPath, DWORD optionWord, const WCHAR* customChannel,
               HRESULT* result, IZorvicScriptDllPropertyBag* scriptPropertyBag);
    CHaldorDlg(const CHaldorDlg&) = delete;
    CHaldorDlg& operator=(const CHaldorDlg&) = delete;
    // Ends every worker first, then the model, then the members (app/main_dialog_teardown.cpp).
    // Never throws.
    virtual ~CHaldorDlg();

    // The control interface: properties by key and commands by name, each under the caller's
    // trust level (0 to 255). These three stand next to each other, in this order.
    virtual HRESULT GetProperty(const WCHAR* key, BSTR* value, UINT level);
    virtual HRESULT SetProperty(const WCHAR* key, const WCHAR* value, UINT level);
    // `argument` may be null (absent), which some commands tell from an empty text.
    virtual HRESULT CallFunction(const WCHAR* name, const WCHAR* argument, UINT level);

    // The property dispatcher behind GetProperty and SetProperty: `value` is filled by a read
    // (`read` true) and taken by a write. Key handlers may call it again.
    HRESULT DispatchProperty(const CString& key, CString& value, bool read, UINT level);
    // The command dispatcher behind CallFunction.
    HRESULT DispatchCommand(const WCHAR* name, const WCHAR* argument, UINT level);

    // Saves the settings record to the registry store, unless the option word says no registry.
    void SaveSettings();
    // The feature word's bits 0x2, 0x4, 0x200, 0x800 and 0x1000 follow the option word, and the
    // screen-capture mip-map flag follows its bit 0x8.
    void SyncFeatureFlags();
    // Selects the transition `id` on every active view; the current transition becomes `id` on
    // success and empty on failure.
    HRESULT SetTransitionForAllViews(const CString& id);

    // The render engine held by the render thread, with a reference; none before it exists.
    ComPtr<IRenderEngine> GetRenderEngine() const { return m_renderEngine; }

    CVideoPlacementXML presentation;

    // Start-up state.
    DWORD m_optionWord;
    DWORD m_featureWord = 0;
    CJXRegParser m_registryStore;
    CSettings m_settings;

    // ---- construction: instance identity, skin, plug-in folder ----

    // The instance number (0 until chosen, then 1, 2, ...) and its mutex, owned for the dialog's
    // life, so that the next instance, in this process or another, takes the next number.
    haldor::app::InstanceMutex m_instanceMutex;
    UINT InstanceNumber() const { return m_instanceMutex.Number(); }
    // The name the virtual-camera frame server listens under.
    CString m_virtualCameraChannelName;
    // Set while no device is registered for the channel: the first show registers one.
    BOOL m_virtualCameraRegistrationPending = 1;
    // The audio proxy channel's name, "Zorvic_AudioProxy_<GUID>".
    CString m_audioProxyName;
    // Set when the automation server made the dialog for a client's own container window.
    BOOL m_hostedMode = 0;
    // The clipboard format items are copied under ("ZorvicVideoItem"); 0 before construction.
    UINT m_itemClipboardFormat = 0;
    // The colours the native controls are drawn with; the legacy skin settings replace them.
    struct SkinColours {
        COLORREF background = 0x353535;          // "Bkgnd"
        COLORREF staticText = 0xE6E6E6;          // "Static"
        COLORREF mainDialog = 0x4D4D4D;          // "MainDlg"
        COLORREF volumeChannel = 0;              // "volch"
        COLORREF volumeSelected = 0xFFFFFF;      // "volsel"
        COLORREF volumeSelectedAmp = 0x80FF80;   // "volselamp"
        COLORREF volumeMeterChannel = 0x333333;  // "volmtrch"
        COLORREF volumeMeterAmp = 0x8080FF;      // "volmtramp"
    };
    SkinColours m_skinColours;
    // The script plug-ins' folder ("globalscriptdllpath") and the property bag they are given.
    CCritSec m_scriptLock;
    CString m_pluginFolder;  // under the script lock
    ComPtr<IZorvicScriptDllPropertyBag> m_scriptPropertyBag;
    // Clears the capture methods the running system lacks from the settings record's mask.
    void MaskCaptureMethodsBySystem();
    // The parent window the dialog's window is made under; none from start-up.
    HWND m_parentWindow = nullptr;

private:
    // Construction (app/main_dialog_construction.cpp).
    void OpenRegistryStore(const WCHAR* registryPath);
    HRESULT RunConstructionSteps(const WCHAR* registryPath, const CString& customChannel,
                                 IZorvicScriptDllPropertyBag* scriptPropertyBag);
    // Views 0 (the program view) and 1, each with its preview window and transition; the
    // factory's failure stops construction.
    HRESULT CreateInitialViews();
    void ClampLoadedSizesAndFrameTimes();
    void LoadEffectListFiles();
    // Teardown (app/main_dialog_teardown.cpp), in this order.
    void QuietAudioForTeardown() noexcept;
    void StopAllOutputs() noexcept;
    void StopWorkers() noexcept;
    void ReleaseModel() noexcept;
    void ReleasePreloadedSources() noexcept;

public:
    // Deny lists, filled once at start-up (control/properties/deny_lists.h) and read only
    // afterwards.
    std::vector<CString> m_propertyReadDenyList;
    std::vector<CString> m_propertyWriteDenyList;
    std::vector<CString> m_functionDenyList;

    // Notifications to the shell page and the automation clients.
    AppEventQueue m_appEventQueue;

    // Views; view 0 is the program view.
    std::vector<std::unique_ptr<CHaldorView>> m_views;
    // Output size in pixels, as the item placement commands convert pixel rectangles.
    DWORD OutputWidth() const { return m_settings.m_outputWidth; }
    DWORD OutputHeight() const { return m_settings.m_outputHeight; }

    // The render thread (scenes/video_thread.h): made at construction, set up and started by the
    // initialisation. It owns the render engine: m_renderEngine is the thread's engine member,
    // empty until the set-up made the engine.
    std::unique_ptr<CVideoThread> m_videoThread;
    ComPtr<IRenderEngine>& m_renderEngine;

    // Command dispatcher (control/commands/): runs the body of a command that passed the
    // dispatcher's checks, by the command's family. Virtual so that a test dialog can watch what
    // the dispatcher hands on, apart from what the bodies do.
    virtual HRESULT RunCommandFamily(CommandFamily family, CommandCall& call);

    // Frame timing, transitions, effect lists and the enable switches ("frametime",
    // "framepre_post", "transition...", "edgeeffect", "effects", "highlight", "enable...").
    // The frame time itself is the settings record's; it and the render thread's copy are
    // written under the frame-timing lock, which the render thread reads them under.
    CCritSec m_frameTimingLock;
    INT64 m_renderFrameTime = m_settings.m_frameTime;  // the render thread's copy
    INT m_framePrePost = 0;                            // lead in milliseconds, 0 to 100
    // The parameters that came with the current transition id after a '|'.
    CString m_transitionParams;
    // The effect lists as records, their shaders registered with the render engine; their texts
    // are the settings record's.
    CJXEffectTransitionList m_transitionsList{u"transition"};
    CJXEffectTransitionList m_edgeEffectsList{u"edgeeffect"};
    CJXEffectTransitionList m_effectsList{u"effect"};
    // What follows a change of those settings where menus, outputs, audio graphs or view windows
    // take part; each does what the dialog's present state allows.
    void UpdateFpsMenu();
    void UpdateTransitionMenu();
    // The processing graph goes, "vcamconn" becomes 0, and while "enableout" is on the graph is
    // built anew (a failed build turns the switch off); the menu shows the switch.
    void SetVirtualCameraConnected();
    // The custom audio render graph is silent while neither "enableout" nor "enableoutaudio" is
    // on.
    void UpdateVirtualCameraMute();
    // The custom watermark pictures of every active view's window; when one view refuses the
    // list, every view goes back to the built-in pictures and the refusal is answered.
    HRESULT SetWatermarkOnActiveViews(const WCHAR* list);
    void UpdateWatermarkOnActiveViews();
    // The advertisement that every active view lays over its output: the picture or media file
    // "file" of the placement text's root element, at its "left", "top", "right" and "bottom"
    // fractions of the output. Every view lets its advertisement go first, so a refused placement
    // leaves none shown; the file shown already keeps its item, which only moves. E_INVALIDARG
    // for no file or a rectangle outside the output; the XML loader's failure for a text that
    // is no document (control/commands/advertisement_commands.cpp).
    HRESULT StartAds(const WCHAR* placement);
    void UpdateEmptySceneHintOnActiveViews();

    // ---- The game-source setting keys ("gs...", "overlayss", "interactskype") and the audio
    // object and meter keys ("audiodev...", "meterswnd", "metersmsg"). ----

    // The game-source extra configuration text ("gsextraconfig") parsed: its top-level nodes
    // ("Options", "ExceptionList") are this node's children.
    KvNode m_gameSourceExtraConfigurationTree;
    // The chat program's event sink, held while chat interaction is on (special/haldor_skype.h).
    ComPtr<CHaldorSkype> m_skype;
    // The chat accounts whose messages may command the studio ("chatcommandsenders"); none: the
    // account the chat program is signed in with.
    std::vector<CString> m_chatCommandSenders;

    // Created by the initialisation; none before.
    ComPtr<IZorvicAudioEngine> m_audioEngine;
    // The audio proxy channel the mix takes its input from: it hands out the push source of
    // "custom" audio objects. None before the initialisation.
    ComPtr<IZorvicAudioProxy> m_audioProxyInput;
    // The audio objects of the mix by id, in ordinal order of the (lower-case) ids.
    std::map<CString, ComPtr<IZorvicAudioObject>> m_audioObjects;
    // Rebuilds the final mix from the audio objects after they changed.
    HRESULT BuildFinalMix();
    // Mirrors a microphone or speakers object's volume and switch into the settings.
    HRESULT SyncVolumeFromAudioObject(const CString& id, IZorvicAudioObject* object);
    // The microphone's or speakers' volume (percent, negatives as 0) and capture switch: stored,
    // shown on every panel, given to the microphone's (n - 2) or speakers' (n - 1, and n with
    // the speakers duplicate) device of the input mix list, applied to the input mix and to the
    // audio engine objects tagged "microphone" or "speakers" and "speakersdup" (the speakers
    // also rebuild the final mix); `view` (kNoView from the properties) hears of it through an
    // application event; the settings are saved. Always S_OK
    // (app/main_dialog_mixer_controls.cpp).
    static constexpr INT kNoView = -1;
    HRESULT SetMicVolume(INT volume, INT view);
    HRESULT SetSpeakersVolume(INT volume, INT view);
    HRESULT SetMicEnable(BOOL on, INT view);
    HRESULT SetSpeakersEnable(BOOL on, INT view);
    // The top of every scene panel's microphone or speakers slider, stored.
    HRESULT SetMicVolumeRange(INT range);
    HRESULT SetSpeakersVolumeRange(INT range);
    // The switch or slider of every shown scene panel.
    void ShowMicEnable(bool on);
    void ShowMicVolume(INT volume);
    void ShowSpeakersEnable(bool on);
    void ShowSpeakersVolume(INT volume);
    // The input mix device list from a "devices" document. E_INVALIDARG for a text that is no
    // such document (the list stays, whatever the trust) and, below full trust, for a list whose
    // device ids differ from the current ones in number or order. A list the mix slots hold is
    // applied to the input mix graph; a longer one grows the slots and rebuilds the graphs once
    // the dialog has its window.
    HRESULT SetInputMixDevices(const CString& text, BOOL fullTrust);
    // The microphone and speakers settings and panels from the list, then every mix slot's
    // record (a silent one past the list's end) on its loopback-mix filter of the input mix
    // graph and of its track graph, whose track it names. E_UNEXPECTED without an input mix
    // graph.
    HRESULT ApplyMixDevices();
    // One record on one loopback-mix filter (none: nothing): its device or custom source, switch,
    // level, delay and mix value, and on the main filter the endpoint's own volume and mute.
    // Always S_OK.
    HRESULT ApplyMixDeviceToFilter(IUnknown* filter, const CJXAudioInputMixDev& device,
                                   BOOL mainFilter);
    // What follows every microphone or speakers change: `change` on the side's list entries,
    // the list applied, the side's engine objects (and for the speakers the final mix), the
    // moved view told, the settings saved.
    enum class MixerSide { Microphone, Speakers };
    struct MixerMove {
        INT view;          // the view whose control moved, kNoView for none
        bool sceneDialog;  // told as "scenedlg:N" (the switches), else as "view:N"
        const WCHAR* handler;
        int value;
    };
    void ApplyMixerChange(MixerSide side, const std::function<void(CJXAudioInputMixDev&)>& change,
                          const MixerMove& move);

    // Where the meter thread posts the meter levels; that thread reads them under the lock.
    CCritSec m_metersLock;
    INT64 m_metersWindow = 0;
    INT m_metersMessage = 0;

    // ---- members: outputs, the preloaded sources' switch and the HTML content maps. ----

    // Guards both outputs maps and every entry in them; re-entrant. The render lock is taken
    // inside it, never the other way round, on every thread (kOutputsLockRank).
    CCritSec m_outputsLock{kOutputsLockRank};
    OutputMap m_outputs;               // streams, recordings and replay outputs
    OutputMap m_virtualCameraOutputs;  // outputs that feed virtual-camera clients
    // What the output-viewer sources show of m_outputs, readable under the render lock.
    OutputViewerTable m_outputViewers;

    // The output manager (outputs/output_start.cpp, output_stop.cpp, output_run_state.cpp,
    // output_metadata.cpp, output_objects.cpp). UI thread.
    //
    // Starts the output a channel text describes, in place of a running one of its name. A text
    // that is not XML, has no name, names no known output type, gives absurd numbers or no
    // target is refused before anything running is touched: the parse failure or E_INVALIDARG.
    // A build failure leaves no output of that name; its result is returned.
    HRESULT StartStream(const WCHAR* channelXml);
    // Stops the output of that exact name, or every output of the outputs map for none (the
    // virtual-camera outputs stay). S_OK; E_INVALIDARG, logged, when no output has the name.
    HRESULT StopStream(const WCHAR* channelName);
    // Stops the output of that exact name when one runs; false when none does.
    bool StopRunningOutput(const CString& channelName);
    // Lets one output go: its objects are released, a shared encoder goes on for the outputs
    // still sharing it, replay viewers reload and a recording's file and transition points are
    // told. The caller holds the outputs lock and has taken the entry out of its map, so that
    // the pages and clients told of the end find neither it nor a freed entry. S_OK.
    HRESULT StopOutputs(OutputEntry& output);
    // Puts the output's writer graph, the writer graphs of the file outputs sharing its encoder
    // and the encoder graph into `run` (1 running, 2 paused, else stopped): the encoder pauses
    // or stops first and runs last. The result of the last writer graph set.
    HRESULT SetOutputRunState(OutputEntry& output, INT run);
    // Publishes the objects of the output of that channel to its viewers (m_outputViewers) and
    // reloads the output-viewer sources that show that channel, each once. Outputs lock.
    void RestartReplaySources(const CString& channelName);
    // Hands a metadata text to the file writer of every output that has one. S_OK when at least
    // one writer took it; else the last failure, or E_UNEXPECTED when no output could take it.
    HRESULT SendMetadata(const WCHAR* metadata);
    // An output's engine objects by exact channel name, with a reference: E_POINTER without a
    // name or slot, E_INVALIDARG when the outputs map has no such output, E_UNEXPECTED when the
    // output lacks the writer graph (statistics, graph) or the hardware encoder object.
    HRESULT GetOutputStatsObject(const WCHAR* channelName, IUnknown** object);
    HRESULT GetOutputGraphObject(const WCHAR* channelName, IUnknown** object);
    HRESULT GetOutputHwEncoderObject(const WCHAR* channelName, IUnknown** object);
    // Takes the encoder part of a running output with the entry's share id, or builds one, then
    // builds the writer part and starts an encoder of its own. Under the outputs lock.
    HRESULT ShareOrBuildEncoder(OutputEntry& entry);
    // The encoder part of `entry` from its channel (outputs/encoder_graph.cpp): composition,
    // hardware encoder object, frame-rate converter, software encoder graph. Under the outputs
    // lock; objects made before a failure stay in the entry for the caller to release.
    HRESULT BuildEncoderGraph(OutputEntry& entry);
    // Applies an output command document (outputs/output_commands.cpp) to the output its "name"
    // names in the outputs map (`map` 0) or the virtual-camera outputs map (1): its "cmd"
    // elements in order, the first failure ending the document, then for a file output its
    // "file" and "run". The parse failure; E_INVALIDARG without a name or for an unknown output;
    // E_UNEXPECTED for an output without a writer graph; a command's failure; else S_OK.
    // Virtual, so that a test dialog can watch the commands the timers send.
    virtual HRESULT ChangeStream(const CString& document, INT map);
    // The writer part of `entry` (outputs/writer_graph.cpp): the graph that writes, streams,
    // renders or keeps the replay, with its sound, its track graphs and the writer callback.
    // Under the outputs lock; objects made before a failure stay in `writer`.
    HRESULT BuildWriterGraph(OutputEntry& entry, OutputWriterPart& writer);
    // Makes `*composition` hold a composition for `settings`: the first one of both maps whose
    // settings are nearly equal, or a new one with its scene object
    // (outputs/output_composition.cpp). E_POINTER without a slot; a failed creation or build's
    // result, the slot holding what was made.
    HRESULT UpdateOutputComposition(CompositionRef* composition,
                                    const CZorvicStreamingOutputSet& settings);
    // Switches the engine graph of every preloaded source on when its sharing id is in the set,
    // off otherwise; takes the sources lock. 0.
    INT EnableSourcesByName(const std::set<CString>& enabledSharingIds);

    // The pages and addresses answered for "html:" addresses and the "htmlurl:" and
    // "htmlparams:" keys, by name.
    CCritSec m_htmlContentLock;
    std::map<CString, CString> m_htmlContent;     // under the HTML content lock
    std::map<CString, CString> m_htmlUrls;        // under the HTML content lock
    std::map<CString, CString> m_htmlParameters;  // under the HTML content lock

    // ---- Sources and items. ----

    // The render lock, re-entrant: the render thread holds it while it composes and animates,
    // and every change of render objects, of item and source render texts or of a scene's
    // current preset is made under it. Sources and outputs locks are taken before it. Shared:
    // a view's remix copies may be let go by their users after the dialog is gone, and their
    // release takes it (scenes/view_remix_copies.h).
    std::shared_ptr<CCritSec> m_sharedRenderLock = std::make_shared<CCritSec>(kRenderLockRank);
    CCritSec& m_renderLock = *m_sharedRenderLock;

    // ---- Scenes, views and rendering. ----

    // Items whose preset move or fade the render thread advances, in order; under the render
    // lock. AddAnimatedItem moves an item to the end (taken out first when listed).
    std::vector<ComPtr<CVideoItem>> m_animatedItems;
    void AddAnimatedItem(CVideoItem* item);
    void RemoveAnimatedItem(CVideoItem* item);

    // Loads the scene a view's reference names into the view (scenes/scene_switching.cpp).
    // `switching`: the user or a page switches (a transition may run); 0 when a view is rebuilt.
    HRESULT LoadSceneInView(UINT viewNumber, INT switching, const WCHAR* callerToken,
                            INT transitionAllowed);
    // Exchanges the scenes of two views.
    HRESULT SwapViewScenes(UINT viewA, UINT viewB, const WCHAR* callerToken, INT transitionAllowed);
    // Saves the playback state of the sources of a view's scene before it changes.
    HRESULT SaveViewSourceStates(UINT viewNumber, INT readFrames);
    // SaveViewSourceStates of every view, statistics not read.
    void SaveAllViewSourceStates();
    // Message 1051: a view's transition is over; finishes it when the view number is below the
    // count, the view is active and its transition posted the message.
    void OnViewTransitionDone(WPARAM viewNumber);

    // ---- render-thread: what the render thread reads every frame and what its set-up fills ----

    // The eye tracker's record: its callback writes it, the render thread reads it every frame
    // under the record's lock (taken inside the render lock).
    struct EyeTrackerRecord {
        CCritSec lock;
        UINT64 position = 0;      // the gaze point: x in the low 32 bits, y in the high
        INT positionChanged = 0;  // set with every new position, cleared by the reader
        CString status;           // "tracking" while the tracker follows the eyes
        INT enabled = 0;
    };
    EyeTrackerRecord m_eyeTracker;
    // The scene objects of the outputs' noise compositions by composition id; each gets its
    // "obj-randomnoise-<id>" registers every frame. Changed by the output manager.
    std::map<CString, ComPtr<IRenderObject>> m_randomNoiseObjects;
    // What the render engine set-up read of the device.
    LONG m_softwareGraphics = 0;
    CString m_msaaCapabilities;

    // Re-evaluates the hold and activation of every item of `scene` (scenes/scene_activation.cpp).
    HRESULT RefreshSceneActivation(CVideoPlaceConfig* scene);
    // The presentation as text, cached in the settings record ("Placements") for the next start
    // (scenes/scene_list.cpp).
    HRESULT SerializeSceneConfig();
    // Writes the cached presentation a load made before the dialog had its window left to be
    // written, if any. Whatever reads the cached text calls this first.
    void WritePendingCachedPresentation();
    // After a change that should survive a restart: saves view states, the presentation text and
    // the settings. 1 while the dialog has not finished initialising.
    HRESULT UpdateSceneConfig();
    BOOL m_initialised = 0;
    // A load before the dialog had its window leaves the cached text to be written when it is
    // read: until then a later load replaces the presentation and nobody pays for the text.
    bool m_cachedPresentationPending = false;

    // ---- The presentation as a whole (scenes/presentation_load.cpp, presentation_new_save.cpp,
    // reinit_sources.cpp). UI thread. ----

    // Replaces the presentation with the document `text` holds ("<" first) or the file it names,
    // optionally followed by "|" and the folder that relative media paths of the file are
    // resolved against (by default the file's own folder). The views show the new scenes. A text
    // or file that cannot be read or parsed changes nothing and its failure is returned;
    // E_POINTER for no text.
    HRESULT LoadPresentation(const WCHAR* text);
    // Four empty scenes in place of the presentation; the failure of making them.
    HRESULT NewPresentation();
    // Writes the presentation to `path` (packed by "experimental:presformat"), first bringing the
    // camera records of the running devices up to date. A failed write is returned and the old
    // file stays whole.
    HRESULT SavePresentation(const WCHAR* path);
    // Rebuilds every source and view without changing the presentation, then restarts the
    // replay outputs. S_OK.
    HRESULT ReinitSources();
    // 0 while a load or a new presentation replaces the scenes: teardown then keeps the cached
    // presentation text as it was.
    BOOL m_presentationLoaded = 1;

    // ---- Scene redo (scenes/scene_redo.cpp): replays view 0's last scene change from the
    // picture kept when it loaded its scene, stamping every recording where it starts. ----

    // Prepares and starts the redo 100 ms ahead. S_FALSE without a kept picture; the effect
    // selection's failure; else S_OK.
    HRESULT RedoScene(const WCHAR* callerToken);
    // Prepares only: view 0 shows the kept picture. Results as RedoScene.
    HRESULT PrepareRedoScene();
    // Starts the prepared redo at the next frame. S_OK.
    HRESULT FinishRedoScene(const WCHAR* callerToken);

    // ---- Scene switching: what loading and exchanging the scenes of views asks of the dialog.
    // ----

    // Runs one script statement in every global script window whose page has a browser, under
    // the script lock; nothing for a null statement (app/main_dialog_forwarding.cpp). Virtual so
    // that a test dialog can watch what scene loads tell the global scripts.
    virtual void BroadcastToGlobalScripts(const WCHAR* statement);
    // Mutes the preloaded sources that the program view's scene does not use.
    void ApplySourceVolumes();
    // After view `viewNumber` loaded a scene (outputs/recovery_frames.cpp): every recording
    // output encodes a recovery frame stamped with the next frame's time, and the view's picture
    // is kept for the redo command. Takes the outputs lock, then the render lock: never call it
    // under the render lock. The grab's result; S_FALSE when the view has no picture.
    HRESULT SendRecoveryFrameToOutputs(UINT viewNumber);
    // Every output that writes a file encodes a recovery frame marked `event` ("change",
    // "redo") at `time` on the engine clock; failing commands are ignored. Takes the outputs
    // lock: never call it under the render lock without holding the outputs lock already.
    void StampRecordings(const WCHAR* event, LONGLONG time);

    // ---- What sources read when they describe their engine objects
    // (sources/source_engine_object.cpp). ----

    // The running system's version, which decides the screen-capture types a source may use.
    bool m_windows8OrLater = true;
    bool m_windows10OrLater = true;
    // The audio engine mixes the sources' sound itself: bit 0x2 of "experimental:audioengine".
    bool AudioEngineMixesSources() const { return m_settings.AudioEngineMixesSources(); }

    // ---- Preview windows (scenes/video_dlg.h). ----

    // Register 0 of the random-noise shader, for the views' noise overlays and the outputs'
    // noise compositions alike.
    RandomNoiseValues m_noiseValues;
    // Written into the `invisible` attribute of the items' outlines and the preview's editing
    // frames: hidden objects are drawn only into the preview windows, never into what outputs
    // take.
    INT m_outlinesHidden = 1;

    // ---- scene-list: the views' scene numbers (scenes/view_scene_indices.cpp). ----

    // After scenes were removed, loaded or reordered: view 0's scene number comes back into the
    // list (none when the list is empty); a further view whose number is beyond the list, or
    // whose reference an earlier view holds already, shows no scene. 0.
    INT ClampViewSceneIndices();

    // ---- upkeep: the preloaded sources and what follows item and source changes
    // (app/main_dialog_source_upkeep.cpp). ----

    // Guards the preloaded sources map; taken before the render lock, never after it.
    CCritSec m_sourcesLock;
    PreloadedSourceMap m_preloadedSources;
    // Adds the entry for the shared source `settings` describes to `map` (the caller holds the
    // sources lock) and builds its graph. E_INVALIDARG for a source of no sharing kind or an id
    // the map holds already (that entry is left untouched). `reload` is set to 1 when the source
    // must load again because its entry is not ready.
    HRESULT PreloadSource(PreloadedSourceMap& map, const CVideoSourcePlace& settings, INT& reload);
    // Builds an entry's engine graph: 1 (kPreloadBuildSkipped) when not built, a failure,
    // kPartialGraphBuild, or success. Virtual so that a test dialog can script the outcome.
    virtual HRESULT BuildPreloadedEntry(const CString& sharingId, const CVideoSourcePlace& settings,
                                        PreloadedSourceEntry& entry);
    // Restarts every source whose preload state no longer follows its entry's ready state, then
    // refreshes each scene that shows one of them once. 0.
    INT RestartChangedExtSources();
    // With `allItems`, refreshes the scenes of every item of the item's source; else the item's
    // own scene. E_POINTER without an item.
    HRESULT RefreshItemScenes(CVideoItem* item, BOOL allItems);

    // The menus (app/main_dialog_menus.cpp). A hosted dialog (m_hostedMode) has no menu bar;
    // m_menuBar is the bar of a dialog that has one.
    HMENU m_menuBar = nullptr;
    // The application data file's resolutions and frame rates, each with its menu command.
    CHaldorData m_dataFile;
    static constexpr UINT kCustomResolutionCommand = main_menu_command::kCustomResolution;
    static constexpr UINT kCustomFrameRateCommand = main_menu_command::kCustomFrameRate;
    static constexpr UINT kNoTransitionCommand = main_menu_command::kNoTransition;
    // Rounds the output size up to even, also when hosted; then checks the resolution entry of
    // that size, or the custom entry, which takes the size and shows it.
    void UpdateResolutionMenu();

    // The layout of the views' windows (app/main_dialog_view_layout.cpp). The free control mode
    // ("freectrlmode"): 0 the dialog places each view's preview and panel and sizes the host
    // window to them, 1 it only sizes the preview, 2 every preview goes to its layout rectangle.
    INT m_freeControlMode = 0;
    // Lays out one view's windows, or every view's. 0.
    INT LayoutView(CHaldorView& view);
    INT LayoutAllViews();
    // The most views the dialog keeps ("viewscount").
    static constexpr INT kMaxViewCount = 256;

    // Views by index (app/view_attachment.cpp). The dialog owns its views; a view handed out
    // stays valid while it is in m_views, on the window thread.
    // The view at `index` when it exists and is active: in the slot, or as result (none else).
    bool GetViewRef(CHaldorView*& view, INT index) const;
    CHaldorView* ActiveView(INT index) const;
    // The active view at `index` when `htmlDialog` hosts it, or when no HTML dialog hosts it and
    // `htmlDialog` is the view's own HTML panel.
    bool GetViewForHtmlDialog(CHaldorView*& view, INT index,
                              const CControlHtmlDlg* htmlDialog) const;
    // Makes `htmlDialog` the host of the active view at `index`: its preview becomes the
    // dialog's child, takes the rectangle and holes the dialog's page set for that index, and is
    // laid out there. True when the view is (now) hosted by `htmlDialog`; false for a view
    // another HTML dialog hosts, which stays as it is.
    bool AttachViewToHtmlDialog(INT index, CControlHtmlDlg* htmlDialog);

    // ---- virtual cameras, camera sharing and the output counters
    // (app/main_dialog_virtual_cameras.cpp). ----

    // Teardown: the virtual-camera frame server stops accepting and drops its clients, the
    // kernel virtual camera stops following its driver.
    void StopVirtualCameras() noexcept;
    // Teardown: the camera sharing service goes, with its thread, under its lock.
    void StopCameraSharing() noexcept;

    // The virtual-camera outputs (outputs/virtual_camera_outputs.cpp), in the
    // virtual-camera outputs map under the outputs lock. UI thread.
    //
    // Starts the virtual camera a channel text describes ("startstreamvcam";
    // outputs/virtual_camera_channel.h), in place of one of its name. E_POINTER without a text;
    // what reading it or starting its output gave.
    HRESULT StartVirtualCameraOutput(const WCHAR* channelXml);
    // Stops the virtual-camera output of that exact name, or every one for none. S_OK.
    HRESULT StopVirtualCameraOutput(const WCHAR* name);
    // The output `name` serves `target` with the picture `settings` describe, in place of one of
    // its name; the sequence number it took is given back when it fails. E_INVALIDARG for an
    // empty name; else what building its graph gave, the output then not kept.
    HRESULT StartClientOutput(const CString& name, const CZorvicStreamingOutputSet& settings,
                              const CString& target);
    // The composition and graph of a virtual-camera output: a frame target serving `target`,
    // or for the output "kernel" the kernel camera output object told the driver GUID `target`
    // names (empty: the default). The failure of the first step that failed (a target that is
    // no GUID, for "kernel"), what was made left in `output`.
    HRESULT BuildKernelCameraGraph(OutputEntry& output, const CZorvicStreamingOutputSet& settings,
                                   const CString& target);
    // Tells the output's live video source whether its client takes pictures. E_INVALIDARG for
    // no such output, E_FAIL for one without a graph, else S_OK.
    HRESULT ConfigureVirtualCameraSource(const CString& name, INT active);
    // Builds and runs the virtual-camera processing graph (outputs/virtual_camera_processing.cpp):
    // view 0's picture through the watermark filter to the instance's virtual-camera channel,
    // the watermark drawn as "enableoutwatermark" says. E_FAIL when the watermark cannot be
    // made; else the first failure, the graph made so far kept.
    HRESULT StartVirtualCameraProcessing();

    // The media-graph graph of the virtual-camera processing; none while "enableout" is off or
    // its start failed. UI thread.
    ComPtr<IJXMediaGraph> m_virtualCameraGraph;
    // The frame server of the camera clients in other processes; the initialisation starts it
    // on the virtual-camera channel name. Its own lock guards its source text.
    CHaldorCamFormat m_camFormat{this};
    // The driver-based virtual camera, following the kernel camera driver; its own locks guard
    // its state.
    CHaldorCamFormatKernel m_camFormatKernel{this};
    // The virtual-camera clients by name. UI thread (the client events run there).
    std::map<CString, VirtualCameraClient> m_virtualCameraClients;
    // The files the user chose in the pickers of any HTML dialog: the only files of this machine
    // that callers below full trust may make items show. Its own lock guards it.
    PickerChoices m_userFileChoices;
    // Guards the camera sharing service, which exists only while sharing is on.
    CCritSec m_camerasShareLock;
    std::unique_ptr<CCamerasShare> m_camerasShare;  // under the camera sharing lock
    // What the sharing service's clients prove themselves with: made once a run, when sharing is
    // first switched on, and handed only to full trust ("camsharesecret"). Under the camera
    // sharing lock.
    CString m_camerasShareSecret;
    // Each start of an output takes the next number; a failed start gives it back. Under the
    // outputs lock.
    LONG m_outputSequence = 1;
    // The picture kept for the scene-redo transition, from the COM allocator; none until one is
    // saved, freed with the dialog. UI thread.
    TaskMemBlock m_recoveryFrame;
    // How many virtual-camera clients take pictures ("vcamconn"), and the streams connected
    // ("streamsconnected"). UI thread.
    INT m_virtualCameraConnected = 0;
    INT m_streamsConnected = 0;

    // ---- game control, in-game overlay, hooks and raw input
    // (app/main_dialog_game_members.cpp). ----

    // Teardown: the foreground hook is removed from the system and from the process's hook map.
    void RemoveForegroundHook() noexcept;
    // Teardown: the game-hook message thread and the hot-key hook thread end.
    void StopGameHookThreads() noexcept;
    // Construction: the keyboard request of the raw-input filter.
    void AddKeyboardRawInputRequest();
    // Installs the foreground hook, which keeps m_foregroundWindow current, and enters it into
    // the process's hook map (in place of an earlier one of this dialog). The failure of the
    // system's hook call, the dialog then without a hook.
    HRESULT InstallForegroundHook();
    // The dialog whose foreground hook `hook` is; none for a hook not in the map.
    static CHaldorDlg* FindForegroundHookDialog(HWINEVENTHOOK hook);

    GameControlState m_gameControl;
    OverlayWindows m_overlayWindows;
    InGameOverlayPages m_inGameOverlayPages;
    // The callback the game control component reports its game through; none until the first
    // "game:connect".
    ComPtr<CZorvicGameSourceControlCB> m_gameSourceControl;
    // The game control component (engines/companions/game_control.h); made by the first
    // "game:connect" and kept.
    ComPtr<IZorvicGameControl> m_gameControlComponent;

    // ---- game control: the "game:" properties' work (app/main_dialog_game_control.cpp,
    // app/main_dialog_game_hooks.cpp). UI thread. ----

    // Makes what is missing of the cursor and overlay windows, the callback and the component
    // (the first failure is answered, and nothing more happens); points the overlay windows and
    // the components of the two page windows at the game; connects the component to the game's
    // process (or drops its connection when there is none) and stores the connection. Control is
    // then released through the dispatcher at `level`. S_OK.
    HRESULT ConnectGame(const GameConnection& connection, UINT level);
    // Takes control of `window` (none: releases control): the component, the hooks and the
    // game-input thread forward input to it, the cursor windows stand in for the real cursor and
    // the overlay windows take clicks. E_UNEXPECTED without the component; E_INVALIDARG for a
    // game named by its window when `window` is not that window in the foreground. S_OK.
    HRESULT SetGameControl(HWND window);
    // "game:controloverlay": the game-input thread holds the controlled window (`on`) or none.
    // E_UNEXPECTED without the component, or for `on` while nothing is controlled.
    HRESULT SetControlOverlay(BOOL on);
    // Stores the cursor (system cursor `id`, or resource `id` of the cursor module) or the cursor
    // module; a change is shown by the component and the fake cursor once the component exists.
    HRESULT SetGameCursor(DWORD id, DWORD system);
    HRESULT SetGameCursorModule(const CString& path);
    // "game:hook": restarts the game-input thread with `mode` and, unless bit 8 hands the hooking
    // to a script plug-in, the hot-key hook thread posting to it; mode 0 stops both. The failure
    // of a start stops both again and is answered.
    HRESULT SetGameHookMode(INT mode);
    // The "game:hook" value: 8 while a plug-in hooks input for the game-input thread, 4 while the
    // hot-key hook thread runs.
    INT GameHookMode();

private:
    HRESULT CreateGameControlMembers();
    void PointOverlayWindowsAtGame(const GameConnection& connection, const CString& uniqueId);
    HRESULT TakeGameControl(HWND window);
    void ReleaseGameControl();
    // The cursor module, then the cursor, to the component and the fake cursor.
    void ApplyGameCursorModule();
    void ApplyGameCursorImage();
    // Both overlay windows let clicks through (`transparent`) or take them.
    void SetOverlayWindowsTransparent(bool transparent);
    // The controlled window goes to the plug-in that hooks input, or to the hot-key hook thread.
    void SetHookControlTarget(HWND window);
    // Calls the plug-ins (built-in, then internal) with the hook function and texts.
    void CallHookPlugins(const WCHAR* function, std::initializer_list<CString> arguments);
    void RemovePluginHookThread();
    void StopGameHooks();

public:
    // The receiver of game input and the hook that forwards the desktop's input to it; neither
    // runs until the "game:" property "hook" starts them. Teardown stops both before any member
    // goes.
    CZorvicVesmarHookMsgThr m_gameHookMessageThread{this};
    CZorvicVesmarHookThr m_gameHotKeyHookThread{1, 1};
    // The thread a script plug-in hooks input on in place of the hot-key hook thread; 0 for none.
    DWORD m_pluginHookThreadId = 0;
    // The foreground window as the foreground hook last reported it; UI thread.
    HWND m_foregroundWindow = nullptr;
    // The installed foreground hook, none before the initialisation; its map entry is under the
    // process's hook map lock.
    HWINEVENTHOOK m_foregroundHook = nullptr;
    // The running games as the companion reports them.
    CCritSec m_gameSourceListLock;
    CZorvicGameSourceXML m_gameSourceList;  // under the game-source list lock
    // Supplies the running-games list; made by the game-source matching timer, none before.
    ComPtr<IUnknown> m_configurationSupplier;
    // Raw-input registrations the clean-up timer removes; its own lock.
    RawInputFilter m_rawInputFilter;
    // Game-capture exception entries, applied when game capture starts; empty at construction.
    std::vector<KvNode> m_gameCaptureExceptions;

    // ---- script plug-ins, the eye tracker and the host context
    // (app/main_dialog_script_members.cpp). ----

    // Construction: the eye-tracker callback, the script property bag, the two built-in
    // plug-in contexts with their plug-ins.
    void CreateScriptMembers(IZorvicScriptDllPropertyBag* scriptPropertyBag);
    // Teardown: the host context goes, under its lock.
    void ReleaseHostContext() noexcept;
    // The shell page's host context, which pages and plug-ins call; none lets it go.
    void SetHostContext(IZorvicHostContext* context);
    // The host context held now, with a reference of the caller's own; none when unset.
    ComPtr<IZorvicHostContext> GetHostContext();
    // Teardown: the global scripts and the two built-in plug-in contexts go.
    void ReleaseScriptContexts() noexcept;
    // The plug-in context a name stands for, with a reference; none when there is none. An
    // empty or null name stands for the built-in context, or for the internal one when `create`
    // is set; another name for the global script of that name (compared exactly), which
    // `create` makes, with the script property bag, when there is none yet.
    // Every lookup also copies the dialog's plug-in policy into the context (ApplyPluginPolicy).
    ComPtr<CGlobalScriptContext> FindScriptDllContext(const WCHAR* name, BOOL create);

    // ---- script plug-in host operations (app/main_dialog_script_plugins.cpp). ----

    // The allow-unsigned flag and the plug-in folder, read under the script lock, given to the
    // context (outside that lock: the context's table lock is never taken inside it).
    void ApplyPluginPolicy(CGlobalScriptContext& context);
    // A free context for a browser source's page: the script property bag, window name
    // "CustomDll", never entered in the map. None when it cannot be made.
    ComPtr<CGlobalScriptContext> CreateCustomDllContext();
    // Offers a call to the built-in plug-in context and, when that answers 0 and `tryInternal`
    // is set, to the internal one: the last answer, 0 when there is no context to ask.
    INT CallScriptPluginFunction(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments,
                                 UINT count, BSTR* result, BOOL tryInternal);
    // Whether the script's stored grant is its configuration's token: S_OK, S_FALSE, or
    // E_UNEXPECTED for a script without configuration text.
    HRESULT CheckDllGrant(CGlobalScriptContext& context);
    // The version of a plug-in library, read from its file (relative names below the plug-in
    // folder) without loading it: TRUE with the text, FALSE with "load error %u".
    BOOL GetDllVersion(CString* text, const CString& library);

    // The shell page's "Host" functions, set by the automation side and called by pages; none
    // until set.
    CCritSec m_hostContextLock;
    ComPtr<IZorvicHostContext> m_hostContext;  // under the host context lock
    // The context the eye-tracker plug-in reports through; it writes m_eyeTracker. Made with the
    // members (none only when memory ran out) and kept for the dialog's life.
    ComPtr<CTobiiCB> m_tobiiCallback;
    // "globalscriptdllallownotsigned": plug-in libraries need no signature.
    BOOL m_allowUnsignedPlugins = 0;  // under the script lock
    // The built-in plug-in contexts: "ZorvicScriptPlugin.dll" with the signer-name check, and
    // "ZorvicScriptPluginInternal.dll" without it, both in the executable's folder. None when
    // they could not be made.
    ComPtr<CGlobalScriptContext> m_builtInScriptContext;
    ComPtr<CGlobalScriptContext> m_internalScriptContext;
    // The global scripts by name, and their "globalscriptparams:" texts by name.
    std::map<CString, ComPtr<CGlobalScriptContext>> m_globalScripts;  // under the script lock
    std::map<CString, CString> m_globalScriptParams;                  // under the script lock
    // The automation object that built this dialog and owns it, so never counted; none for a
    // dialog start-up made.
    CHaldorProxy* m_automationProxy = nullptr;

    // ---- audio members, meters, the window-thread members and the model's end
    // (app/main_dialog_window_members.cpp). ----

    // Construction: the dialog icon.
    void LoadDialogIcon();
    // Construction: the composition query and the two noise seeds.
    void LookUpCompositionAndSeedNoise();
    // Teardown: the meter event thread and the audio proxy server end.
    void StopAudioWorkers() noexcept;
    // Teardown: the main UI host window goes.
    void DestroyMainUiHostWindow() noexcept;
    // Teardown: the skin brushes go.
    void DeleteSkinBrushes() noexcept;
    // Teardown: every view shows no scene; the presentation's scenes go.
    void ClearViewScenes() noexcept;
    void EmptyPresentationScenes() noexcept;
    // Teardown: the composition query is forgotten, the dialog icon destroyed.
    void ReleaseWindowMembers() noexcept;

    // Units of work other threads hand to the window thread (message 1041); each dialog has its
    // own queue, with its own locks. Closed and emptied, unrun, when the dialog goes.
    CUIEventHandler m_uiEvents{main_dialog_message::kUiEvent};

    // The desktop-composition library and its query; the query is none where the system has no
    // such library. The library is freed and the query forgotten at teardown.
    using CompositionQuery = HRESULT (*)(BOOL* enabled);
    HMODULE m_compositionLibrary = nullptr;
    CompositionQuery m_isCompositionEnabled = nullptr;

    // The brushes the native controls are painted with, made on demand from the skin colours;
    // deleted at teardown.
    HBRUSH m_skinBrushes[3] = {};

    // The meter objects built at meter start-up, by id; under the meters lock.
    std::map<CString, ComPtr<IZorvicAudioObject>> m_meterObjects;

    // ---- Audio graphs and their workers; UI thread. ----

    // Serves the audio proxy channel to other processes; started by the initialisation, stopped
    // at teardown before the members it reaches go.
    AudioProxyServer m_audioProxyServer;
    // The audio proxy channel object where it renders (the input side is m_audioProxyInput).
    ComPtr<IZorvicAudioProxy> m_audioProxyRender;
    // The microphone and speaker mix entries, by device id ("audiodev").
    std::map<CString, ComPtr<IZorvicAudioObject>> m_audioDeviceMix;
    ComPtr<IZorvicAudioObject> m_applicationAudioInput;
    ComPtr<CZorvicAudioEngineSourcesMix> m_audioSourcesMix;
    ComPtr<IJXMediaGraph> m_microphoneGainGraph;
    ComPtr<IJXMediaGraph> m_customAudioRenderGraph;
    // Posts message 1045 while the meter graph signals new levels; not started at construction.
    CHaldorEventThread m_meterEventThread;
    // The meter objects whose levels the meter message reads, in the order they were added.
    std::vector<ComPtr<IZorvicAudioObject>> m_meterWatchList;
    ComPtr<IJXMediaGraph> m_microphoneGraph;
    ComPtr<IJXMediaGraph> m_monitorGraph;
    // Capture devices that came or went and wait to be handled, by device id.
    std::map<CString, INT> m_deviceChanges;

    // ---- Window-thread members; UI thread. ----

    // The window the HTML interface hosts the main page's view UI in ("hosthwnd" attaches it);
    // not created by the dialog.
    CWnd m_mainUiHostWindow;
    // The keyboard shortcuts' modifier state.
    INT m_keyboardModifiers[3] = {};
    // Modeless windows are disabled while this is below 0; interlocked, any thread.
    volatile LONG m_modelessDisableCount = 0;
    // FALSE disables the modeless windows, TRUE enables them again; calls nest. Only the first
    // disable and the matching last enable tell the automation clients ("EnableModeless" with
    // "0" or "1").
    void EnableModelessCounted(BOOL enable);
    CString m_channelListText;  // the channel menu's configuration
    CString m_tooltipsText;     // "tooltips"
    // The commands of the channel menu: the first, one past the last, and the checked one.
    struct ChannelMenuCommands {
        UINT first = 0;
        UINT end = 0;
        UINT selected = 0;
    };
    ChannelMenuCommands m_channelMenuCommands;
    // "viewhtml:": a view's bottom panel flags by view index, in place of those of the switches.
    std::map<UINT, INT> m_viewHtmlPages;
    std::map<CString, CString> m_resourcePaths;  // "respath"
    // "videoitemprop:" and "protectedprop:", each under its own lock.
    LockedTextStore m_videoItemProperties;
    LockedTextStore m_protectedProperties;
    // The main page's script sinks for application events.
    CHaldorEventHandlers m_eventHandlers;
    // Set when a source graph must be rebuilt by the timer work.
    INT m_sourceGraphsDirty = 0;
    // The track mode (application parameter "index_track"): a source's new sound device is
    // switched in its running graph instead of rebuilding the source.
    BOOL m_trackMode = 0;
    // The dialog's icon (resource 128), big and small; destroyed at teardown.
    static constexpr WORD kDialogIconResource = 128;
    HICON m_dialogIcon = nullptr;

    // ---- help, panels and list indices (app/main_dialog_panels.cpp). ----

    // Opens the user guide beside the program; what the shell answers is not reported.
    virtual void ShowHelp();
    // Refreshes the scene buttons of every view's scene panel. 0.
    INT RefreshAllPropsPanels();

    // ---- bridge: the dialog UI events other threads hand to the window thread
    // (app/main_dialog_ui_events.cpp). ----

    // Opens an HTML dialog or reports a virtual-camera client (app/dialog_ui_event.h).
    using CHaldorDlgUIEvent = ::CHaldorDlgUIEvent;
    // Runs a dialog UI event by its kind, on the window thread: 1 opens an HTML dialog on the
    // event's page and returns once it is closed; 2 lists a virtual-camera client and starts its
    // output (a client whose output fails is not listed), 3 delists it and stops its output, 4
    // (de)activates a listed client and its output's source; each tells the shell page.
    // E_POINTER without an event, E_INVALIDARG for another kind, else the output's result.
    HRESULT ExecuteUIEvent(CHaldorDlgUIEvent* event);
    // Message 1041: runs every UI event queued on m_uiEvents, also those queued meanwhile. The
    // window procedure calls it. 0.
    LRESULT OnUIEventMessage(WPARAM wParam, LPARAM lParam);
    // m_uiEvents posts to the window from when it is made (or subclassed) until it has gone.
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

    // ---- initialisation: the dialog's start, its view windows, hooks and timers
    // (app/main_dialog_initialisation.cpp and the files it names). ----

    // Sets the icons, attaches the menu bar (or makes a hosted window a child), then runs
    // InitializeDialog; on its failure tells the automation clients, ends the dialog with
    // IDCANCEL and answers FALSE.
    BOOL OnInitDialog() override;
    // Brings the dialog from an empty window to a running studio, once. The failure of a step is
    // answered at once and nothing done before is undone: teardown copes with a partly
    // initialised dialog. The timers start last, so none runs against a half-made dialog.
    HRESULT InitializeDialog();
    // What the initialisation answered; S_FALSE before it ran. A dialog whose initialisation
    // failed keeps its window, hidden, so its maker reads this to know.
    HRESULT m_initializationResult = S_FALSE;
    // A view's windows (app/main_dialog_view_windows.cpp): its own preview dialog (views other
    // than 0), the preview window, the scene panel (shown unless the bottom panel takes its
    // place) with its volume controls and, with the HTML panel switch, the bottom panel, whose
    // page starts loading. E_FAIL when a window cannot be made.
    HRESULT CreateViewWindows(CHaldorView& view);
    // Waits, bounded, for the view's bottom panel page, shows the panel and tells its page that
    // the initialisation is done; then lets dropped files reach the view's windows.
    void FinishViewInitialization(CHaldorView& view);
    // "viewscount" (app/main_dialog_view_count.cpp), `count` from 1 to 256: fewer views release
    // the last ones; more views are made one by one, each bound and, while the dialog has its
    // window, given its windows before it counts. A failure stops the making there; the views
    // added before it are finished all the same. Then the control texts reach the views and the
    // transitions menu is rebuilt. E_OUTOFMEMORY when the views cannot grow to `count`, else
    // S_OK or the failure of making a view or its windows.
    HRESULT SetViewCount(INT count);
    // "viewhtml:": view `index` (1 to the count - 1) is made anew with its windows, which read
    // its bottom panel flags, and takes the old view's place whole; while the dialog has no window
    // nothing changes. The failure of making the view or its windows, the old view kept.
    HRESULT RecreateView(INT index);
    // How long FinishViewInitialization waits for a bottom panel's page before it goes on.
    static constexpr DWORD kBottomPanelLoadTimeoutMs = 30000;

    // The audio engine made, connected to the window and the render clock, and started
    // (app/main_dialog_startup_audio.cpp).
    HRESULT StartAudioEngine();
    // The microphone ("audiodev:0") and speakers ("audiodev:1") entries of the mix.
    HRESULT WriteDefaultAudioDevices();
    // The audio proxy channel and its server, when the proxy input or render object is missing.
    HRESULT EnsureAudioProxyObjects();
    // The two default devices appended to the settings' audio input mix devices.
    void AppendDefaultAudioInputMixDevices();
    // The data file's resolutions and frame rates and the transitions as menu commands, then the
    // check marks and the outputs' objects (app/main_dialog_startup_menus.cpp).
    void FillNativeMenus();

    // The keyboard hook that turns the thread's keys into main_dialog_message::kKeyboardHook to
    // the dialog; none in hosted mode or before the initialisation. Removed at teardown.
    HHOOK m_keyboardHook = nullptr;
    // The window the hook posts to for this dialog; kept, as the window may be gone before the
    // release.
    HWND m_keyboardHookTarget = nullptr;
    // Teardown: the keyboard hook is removed and the menu bar destroyed.
    void ReleaseStartupHookAndMenu() noexcept;
    // The timers of the running dialog, by id, with their periods in milliseconds.
    struct TimerPeriod {
        UINT_PTR id;
        UINT milliseconds;
    };
    static constexpr TimerPeriod kTimers[8] = {{101, 100}, {102, 5000}, {103, 300}, {104, 2000},
                                               {105, 500}, {106, 1000}, {107, 200}, {108, 300}};

    // The colouring of the skinned dialogs (app/main_dialog_skin_colours.cpp): static text in
    // the "Static" colour on "Bkgnd", and the control-background brush for buttons, statics and
    // dialog backgrounds; other kinds keep `brush`.
    HBRUSH SkinCtlColor(HBRUSH brush, CDC* dc, CWnd* window, UINT controlType);
    // The cached solid brushes of the "Bkgnd" and "MainDlg" colours, made on first use; the
    // dialog deletes them at teardown.
    HBRUSH ControlBackgroundBrush();
    HBRUSH DialogBackgroundBrush();
    // ---- window procedure: the private messages and the menu commands
    // (app/main_dialog_window_proc.cpp; numbers in app/main_dialog_messages.h). ----

    // Hands each private message and menu command to its handler, then every message, handled or
    // not, to the dialog's own procedure; only WM_CHANGEUISTATE and the previous-window system
    // command are swallowed.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Sources and engines (app/main_dialog_source_messages.cpp).
    void OnItemAddedMessage(WPARAM item);                   // 1034
    void OnNotifyQueueMessage();                            // 1042
    void OnMeterEvent(LPARAM failure);                      // 1045
    void OnSourceGraphEvent(LPARAM source);                 // 1048
    void OnSourceRenderState(WPARAM source, LPARAM state);  // 1049
    void OnAudioEngineEvent();                              // 1053
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);        // WM_DPICHANGED
    // Shared device graphs (app/main_dialog_shared_graph_messages.cpp) and outputs
    // (app/main_dialog_output_messages.cpp).
    void OnSharedGraphEvent(LPARAM cookie);                 // 1033
    void OnSharedSourceState(WPARAM cookie, LPARAM state);  // 1035
    void OnEncoderEvent(LPARAM eventId);                    // 1043
    void OnVirtualCameraGraphEvent();                       // 1044
    void OnOutputGraphEvent(LPARAM eventId);                // 1047
    void OnReplayVideoEvent(WPARAM eventId, LPARAM state);  // 1052
    // A command of the native menu (app/main_dialog_menu_commands.cpp).
    void OnMenuCommand(UINT command);
    // Runs a native dialog modally with the dialog's modeless interface suspended meanwhile,
    // and answers its result.
    INT_PTR RunModal(CDialog& dialog);

    // ---- timers: the periodic work of timers 101 to 108 (app/main_dialog_timers.cpp). ----

    // WM_TIMER: runs the work of the timer's id, then the default handling.
    void OnTimer(UINT_PTR timerId);

    // ---- texts: control texts and tooltips, and the global script windows
    // (app/main_dialog_control_texts.cpp, app/main_dialog_script_windows.cpp). ----

    // Applies the tooltips text ("tooltips") to every view's scene panel and control dialog,
    // then makes its "menu_add" labels every view's add-source menu texts and its "settings" the
    // resource path map, which always keeps "respath". A text that is not XML leaves every
    // control without tooltip and changes nothing else. Nothing while the dialog has no window.
    void ApplyControlTexts();
    // The window of every global script, in name order; the map is copied under the script
    // lock and each script set up outside it.
    void SetupGlobalScriptWindows();
    // Makes the script's hidden window under the dialog once the dialog has its window, with the
    // trust level of its parameters ("permission"; the lowest level without one), then (also for
    // a window made before) loads its page. A null context does nothing.
    void SetupScriptWindow(CGlobalScriptContext* context);
    // Takes the global script `name` (compared exactly) out of the map; its context, and with
    // the last reference its window and plug-ins, goes after the script lock is released, since
    // unloading plug-ins may call back into the dialog. An unknown name changes nothing.
    void RemoveGlobalScript(const CString& name);

    // ---- scene panel: a view's scene panel, its volume controls and the dropped files its
    // windows take (app/main_dialog_volume_controls.cpp, app/main_dialog_dropped_files.cpp). ----

    // The scene panel's microphone and speaker sliders and capture switches from the settings;
    // a view other than view 0 takes view 0's current ones once view 0 has its windows.
    void SetUpVolumeControls(CHaldorView& view);
    // Where the system keeps messages of less trusted processes from the view's windows, lets
    // dropped files through to them; nothing where it has no such filter.
    void AllowDroppedFiles(CHaldorView& view);
    // ---- source-messages: what the messages of sources and engines read and call
    // (app/main_dialog_source_messages.cpp, app/main_dialog_meter_messages.cpp,
    // app/main_dialog_item_added.cpp). ----

    // ---- audio: the final mix, the live audio graphs and their meters, and the outputs'
    // objects (app/main_dialog_final_mix.cpp, app/main_dialog_audio_graphs.cpp,
    // app/main_dialog_meters.cpp, app/main_dialog_output_objects.cpp). UI thread. ----

    // The audio engine object that sums every audio object for the outputs; none until the
    // first BuildFinalMix, then only updated.
    ComPtr<IZorvicAudioObject> m_finalMix;
    // How many loopback-mix filters the input mix graph has and how many track graphs there
    // are; 2 from the initialisation on, and it only grows.
    LONG m_audioMixSlotCount = 0;
    // The input mix graph is m_microphoneGraph, the virtual-microphone graph
    // m_customAudioRenderGraph. With multi-track recording: one track graph per mix slot, and
    // the active application's track.
    std::vector<ComPtr<IJXMediaGraph>> m_audioTrackGraphs;
    ComPtr<IJXMediaGraph> m_applicationTrackGraph;
    // The meters of the input mix graph by their filter, with their ids: -3 the whole mix, -2
    // after the processing chain, 0 and up each mix slot. Under the meters lock; emptied at
    // every rebuild, so events of an older graph find nothing.
    std::map<IBaseFilter*, LONG> m_meterTable;

    // Tells the automation clients "audio:freeresources", rebuilds the audio graphs and their
    // meters, then tells them "audio:ready"; the rebuild's result.
    HRESULT RebuildAudioGraphs();
    HRESULT OnAudioResources() { return RebuildAudioGraphs(); }
    // Tears the input mix graph, the track graphs and the meters down and builds them anew; in
    // the audio engine mode the engine's objects take their place and none is built. S_OK or the
    // first failure of the graphs' construction.
    HRESULT BuildAudioGraphs();
    // Drops the application track graph and, while multi-track recording and the active
    // application track are both on, builds it on the microphone's rate, channels and latency.
    HRESULT BuildApplicationTrackGraph();
    HRESULT BuildMicrophoneGraph() { return BuildApplicationTrackGraph(); }
    // Drops the monitor graph and, while the monitor output text is not empty, builds it anew
    // on the mixed sound and runs it. S_OK or the first failure; a failed graph stays, not
    // built and not running.
    HRESULT BuildMonitorGraph();
    // Drops the virtual-microphone graph (m_customAudioRenderGraph) and builds it anew on the
    // mixed sound: to the custom audio renderer with the driver id while the virtual microphone
    // goes to the driver, else to the virtual camera's channel; then runs it. S_OK or the first
    // failure; a failed graph stays, not built and not running.
    HRESULT BuildVirtualMicrophoneGraph();
    // The application input object of the audio engine pointed at the active application (the
    // default playback device, silenced, when there is none), and the application track named;
    // E_UNEXPECTED without an application track graph, the object updated all the same.
    HRESULT SetApplicationAudioSource();
    // The monitor's and virtual microphone's source: the final mix in the audio engine mode,
    // else the input mix graph.
    IUnknown* MixedSoundSource() const;
    HRESULT AttachVirtualMicrophoneDriver(CJXXMLParser& document);
    // The pages start their meters again: "OnMetersInit();" in view 0's panel page and through
    // the page handlers of the unnamed event.
    void ResetMeters();
    // Hands each processing effect of the input mix graph its settings text.
    void ConfigureProcessingEffects();
    // The processing effects of the input mix graph by name ("Effect:" and the name).
    static constexpr const WCHAR* kMicrophoneGainEffect = u"JXAudioGain";
    static constexpr const WCHAR* kSoundDspEffect = u"JXAudioDSP";
    static constexpr const WCHAR* kSoundSoxDspEffect = u"JXAudioDSPSox";
    static constexpr const WCHAR* kNoiseSuppressionEffect = u"NoiseSuppression";
    // Hands one effect of the input mix graph its settings text; nothing while the graph or the
    // effect is missing.
    void ConfigureProcessingEffect(const WCHAR* name, const CString& configuration);
    // Fills the meter table from the input mix graph and starts the thread that turns the
    // graph's events into meter messages.
    void RegisterMeters();

    // Every scene's sources refreshed for the outputs, then every scene and every active view's
    // window rebuilt for them, then the virtual camera's connection, then each output
    // composition's scene object described anew. S_OK, also without a render engine, where there
    // is nothing to rebuild.
    HRESULT UpdateOutputObjects();
    // ---- handlers: the message map, OK and Cancel (app/main_dialog_handlers.cpp), the keyboard
    // shortcuts (app/main_dialog_shortcuts.cpp) and the menu commands
    // (app/main_dialog_menu_commands.cpp, app/main_dialog_generated_commands.cpp). ----

    // A dialog an automation client holds is closed only through its client: WM_CLOSE and
    // "Exit" tell the clients (OnClose) and hide it, Enter and Esc do nothing. Without one, each
    // ends the dialog and with it the program, which has no other window to go on with.
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClose();
    // Tells the automation clients that the dialog closes ("OnClose").
    void FireCloseToAutomationClients();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    // The first show starts the elevated source process, once: the flag
    // m_virtualCameraRegistrationPending is cleared by it.
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType);
    afx_msg void OnMove(int x, int y);
    // The client area goes to the property dispatcher ("client"), which lays it out.
    afx_msg void OnSize(UINT type, int cx, int cy);

    // Keyboard-hook messages become shortcuts; every message then goes on to the dialog's own
    // pre-translation.
    BOOL PreTranslateMessage(MSG* msg) override;
    // One key of the thread, as the hook saw it: `flags` bit 31 set for a key going up.
    void OnHookedKey(WPARAM key, LPARAM flags);
    // The modifier flags follow the keys the thread sees; a key let go while another program
    // had the keyboard stays down here until it is pressed and let go again.
    enum ModifierKey { kControlKey = 0, kShiftKey = 1, kAltKey = 2 };
    // Page Up (-1) and Page Down (+1): view 0's scene panel switches to the numbered scene
    // before or after the current one, round the list.
    void StepProgramScene(INT step);
    // Control+P: view 1 renders, and its preview window is shown or hidden.
    void ToggleSecondViewPreview();
    // 'B' with Control and/or Alt: a diagnostics dialog to start, stop or change a stream.
    void RunStreamDiagnostics();

    // The menu's switches: the check mark follows the switch's new value.
    void CheckMenuCommand(UINT command, BOOL checked);
    // A new output size, kept within what the outputs and the render engine can make, then what
    // follows it: menu, outputs, layout, the views' viewports and settings.
    void ApplyOutputSize(LONG width, LONG height);
    // A frame time chosen in the menu, applied as the "frametime" key applies it.
    void ApplyMenuFrameTime(INT64 frameTime);
    // The commands the initialisation generated (resolutions, frame rates, transitions,
    // channels) and "Broadcast"; every list that holds `command` acts.
    void OnGeneratedMenuCommand(UINT command);

    // The map declares itself protected; what follows stays public.
    DECLARE_MESSAGE_MAP()
public:
    // ---- utilities: model look-ups, the view menus, the clipboard, pages and forwarding
    // (app/main_dialog_lookups.cpp, app/main_dialog_menus.cpp, app/main_dialog_clipboard.cpp,
    // app/main_dialog_pages.cpp, app/main_dialog_forwarding.cpp). The active view by index is
    // GetViewRef. ----

    // Whether the main page registered a script sink for `event`; the empty name asks for any.
    BOOL HasHandlers(const WCHAR* event);
    // A copy of one of the program's pictures drawn where `description` says (options of key,
    // ':' and value joined by '&', "hwnd" among them), alive as long as the context. Virtual so
    // that a test dialog can make one where the workspaces are not built.
    virtual HRESULT CreateExternalWorkspace(CDuplicationCtx** context, const CString& description);
    // Runs `script` in every sink the main page registered for `event`.
    void RunHandlerScript(const WCHAR* script, const WCHAR* event);
    // Whether `item` is an item of the current scene of an active view, the linked item of one,
    // or a child item of one. False for none.
    bool IsItemOnActiveView(const CVideoItem* item) const;
    // Whether any scene (listed, internal, the default list) holds an item showing `source`,
    // directly, through its linked item or through a child item. False for none.
    bool IsSourceInScenes(const CVideoSource* source) const;
    // The first item with that id, asking each scene without descending into nested ones, with a
    // reference; none when no scene holds it.
    ComPtr<CVideoItem> FindItemById(REFGUID id) const;
    // The same for the braced text form of the id; none for a null text or another form.
    ComPtr<CVideoItem> FindItemByIdString(const WCHAR* text) const;
    // The window that hosts view `index`'s user interface (index 1 .. view count - 1; any other
    // index means the dialog): while the HTML interface hosts the dialog, the view's (or the
    // dialog's) UI host window; otherwise `fallback`, or without one the view's preview dialog
    // (for the dialog: the dialog itself). Null when that window object does not exist.
    CWnd* GetViewUiTarget(INT index, CWnd* fallback);
    // Gives the preview window of active view `index` back from `htmlDialog`, which must be the
    // HTML dialog that borrowed it: its host window takes it back, without a window region, and
    // the view is laid out again. False otherwise (also for a null dialog).
    bool DetachViewFromHtmlDialog(INT index, CControlHtmlDlg* htmlDialog);
    // The "Resolution", "Frame rate" and "Transition" menus of the menu bar's "View" menu; null
    // without a menu bar.
    HMENU GetResolutionMenu() const;
    HMENU GetFrameRateMenu() const;
    HMENU GetTransitionMenu() const;

    // The clipboard format texts are copied and pasted in: plain text when "copypastetext" is
    // on, else the item format.
    UINT ClipboardTextFormat() const;
    // The clipboard's text in `format`, cut at its first NUL; empty when the clipboard cannot be
    // opened or holds no such data.
    CString GetClipboardText(UINT format);
    CString GetClipboardTextDefault();
    // The text in ClipboardTextFormat(), or when that gives nothing, the plain text.
    CString GetClipboardTextWithFallback();
    // Replaces the clipboard's data with `text` in `format`, owned by the dialog's window.
    // Nothing for a null text. Whatever step fails, no memory is left behind.
    HRESULT CopyTextToClipboard(const WCHAR* text, UINT format);
    HRESULT CopyTextToClipboardDefault(const WCHAR* text);

    // Where an HTML window loads the page `name` from ("html:" pages and their "htmlurl:" and
    // "htmlparams:" entries), under the HTML content lock: the address, for inline markup the
    // address it loads as (its base), and the extra browser configuration for the page.
    // `defaultFile` is used without a stored page; relative files are taken from `folder` (the
    // program's folder when none); inline markup is based on `defaultHost` (the loopback page
    // address when none), unless the page names its own address.
    struct HtmlPageAddress {
        CString address;
        CString baseAddress;
        CString extraConfiguration;
    };
    HtmlPageAddress ResolveHtmlPageUrl(const WCHAR* name, const WCHAR* defaultFile,
                                       const WCHAR* defaultHost = nullptr,
                                       const WCHAR* folder = nullptr);
    // The inline markup served at `address`: the page whose "htmlurl:" address it is exactly,
    // when that page's content is markup (starts with '<'); empty otherwise.
    CString GetHtmlContent(const CString& address);
    // The folder of the program's own placeholder and overlay pages and pictures: "respath",
    // or the program's folder while that is empty. UI thread.
    CString ResourceFolder() const;

    // Hands a camera's message, named by its sharing id, to the camera sharing service, under
    // its lock, and waits for the service to take it; nothing while sharing is off. 0.
    INT SendToCamerasShare(const CString& name, IUnknown* message);
    // Switches camera sharing on (a service on the first free port from 2000 to 2999, on the
    // configured address) or off (grabbing then goes off for every preloaded source). S_OK, also
    // when no port was free or the state was already the one asked for.
    HRESULT SwitchCamerasShare(BOOL on);

    // ---- shared device graph messages: the steps of 1033 and 1035
    // (app/main_dialog_shared_graph_messages.cpp); the caller holds the sources lock. ----

    // Drains the entry's capture graph; stops the entry when an event ended the capture or asked
    // it to stop, restarts the graphs when an event asked for that.
    void HandleCaptureGraphEvents(const CString& sharingId, PreloadedSourceEntry& entry);
    // Drains the graph that decodes the entry's hardware dump; stops the entry when an event
    // ended it, as for the capture graph.
    void HandleDecodeGraphEvents(const CString& sharingId, PreloadedSourceEntry& entry);
    // An event stopped the entry's device: its graphs go, and the entry waits in `readyState`
    // for the source graph upkeep to build it again.
    void ReleaseStoppedDevice(const CString& sharingId, PreloadedSourceEntry& entry,
                              BYTE readyState);
    // Drains the entry's processing graph; lets it go when it ended, rewinds it when asked.
    void HandleProcessingGraphEvents(PreloadedSourceEntry& entry);
    // The render object of the entry is ready: its picture size reaches the items that show it.
    void ApplySharedSourceReady(const CString& sharingId, PreloadedSourceEntry& entry);

    // Timer 101 (app/main_dialog_media_timer.cpp): the plug-in items' time texts, then the cue
    // points and out point of each local media file a view shows, once per source.
    void OnMediaTimer();
    // Acts on the cue points and out point `source` crossed since the last tick.
    void FollowMediaPosition(CVideoSource& source);
    // A local media file reached its out point: stops it, then the playlist's next file plays,
    // or the finish action (0 stay, 1 rewind, 2 loop, 3 rewind and hide the items, 4 rewind and
    // redraw) decides. `time` receives where the file continues from; it is left as it was when
    // the file stays at its end.
    void OnMediaFinished(CVideoSource* source, INT64& time);
    // Timer 102: rebuilds the source graphs when one is marked for it.
    void OnSourceGraphsTimer();
    // Timers 103 and 104 (app/game_source_list_timer.cpp, app/active_game_timer.cpp) are
    // OnGameSourceListTimer and OnActiveGameTimer, declared with the game-source work.
    // Timer 105 (app/main_dialog_device_health.cpp): checks each shared capture device.
    void OnDeviceHealthTimer();
    // Under the sources lock: whether the device must be released and built again. The input
    // size and signal are checked only when `inputChecksAllowed`.
    bool CheckSharedDevice(const CString& sharingId, PreloadedSourceEntry& entry,
                           bool inputChecksAllowed);
    // Turns the items of a device whose camera reports a new roll.
    void FollowCameraRoll(const CString& sharingId, PreloadedSourceEntry& entry,
                          IJXMediaGraph& graph);
    // The sharing ids of the devices an item holds the input format of (an attached page, or
    // "autoresdet" off), in every scene and in the scene each view shows.
    std::set<CString> DevicesWithHeldInput();
    // The presentation's camera settings for the device, kept under its sharing id; none when
    // it keeps none.
    CVideoPlaceGlobalCam* FindCameraRecord(const CString& sharingId);
    // Keeps the capture setting the device's card reports now in its camera record, when it has
    // one.
    void KeepCaptureCardSetting(const CString& sharingId, IJXMediaGraph& captureGraph);
    // Stops and lets go of the device's graph and marks the graphs for a rebuild.
    void ReleaseBrokenDevice(const CString& sharingId, PreloadedSourceEntry& entry);
    // Timer 106 (app/main_dialog_screen_timer.cpp): reloads the screen sources whose target
    // changed or that captured nothing for too long.
    void OnScreenTargetTimer();
    // Timer 107 (app/main_dialog_replay_timer.cpp): starts the scheduled replay outputs.
    void OnReplayStartTimer();
    // The device checks of a camera's input size and signal, each 0 when the device must
    // restart. Virtual, so that a test dialog can answer for the device.
    virtual INT CheckCaptureInputSize(CVideoPlaceGlobalCam& camera, IKsPropertySet* properties,
                                      LONG width, LONG height);
    virtual INT PollCaptureSignalProperty(CVideoPlaceGlobalCam& camera, IAMCrossbar* crossbar,
                                          IKsPropertySet* properties);

    // ---- graphs: source graph maintenance and the game-source timers
    // (app/source_graph_maintenance.cpp, app/device_graph_rebuild.cpp,
    // app/game_source_list_timer.cpp, app/active_game_timer.cpp). ----

    // Brings the preloaded sources map in step with the items of every scene, under the sources
    // lock: an entry for each shared source an item shows (built when missing, retried while not
    // ready unless a page is attached to an item showing it), none for a source no item shows
    // (its hardware encoder stopped first), and the presentation's camera records kept by the
    // "remembercams" rule. Mode 1 also restarts the graphs of ready capture devices with a fresh
    // configuration. Leaves m_sourceGraphsDirty set while something could not be built, so that
    // the retry timer runs it again; then mutes what the program view does not show and restarts
    // sources whose entry changed. 0.
    INT UpdateSourceGraphs(INT mode);
    // Restarts a ready device entry's graphs (and its split reader's) with a configuration made
    // anew from the source's settings and camera record. A failure means the entry must be built
    // afresh.
    HRESULT RebuildDeviceGraph(PreloadedSourceEntry& entry, const CVideoSourcePlace& settings,
                               const CVideoPlaceGlobalCam& camera);

    // ---- live device graphs: the engine objects of a preloaded capture device or external
    // source (app/live_source_graph_guard.cpp, app/live_device_graph.cpp), and the sound and
    // clock of every graph that feeds a source (app/source_graph_clock.cpp). UI thread. ----

    // Builds the entry's live graph unless the device was slow to build and its wait after that
    // has not passed; measures the build on the tick count. kPreloadBuildSkipped when skipped,
    // else what BuildLiveDeviceGraph gave.
    HRESULT BuildLiveSourceGraph(const CString& sharingId, const CVideoSourcePlace& settings,
                                 PreloadedSourceEntry& entry);
    // Makes what the entry lacks of its render object and capture graph, then starts it: S_OK
    // when the device runs (or was left paused or stopped by its "LowPower" setting);
    // kPreloadBuildSkipped for an external source, whose graph lives in its feeding
    // application; kPartialGraphBuild while a hardware-encoding device has not started its
    // dump; E_NOTIMPL for an entry of another kind; E_FAIL when the render object takes no
    // frames or the started graph does not run; otherwise the first failure. Virtual so that a
    // test dialog can script how long a build takes.
    virtual HRESULT BuildLiveDeviceGraph(const CString& sharingId,
                                         const CVideoSourcePlace& settings,
                                         PreloadedSourceEntry& entry);
    // Routes the crossbars of every preloaded device with a camera record as the record says,
    // under the sources lock.
    void RouteAllDeviceCrossbars();
    // After a presentation was loaded: keeps the preloaded capture devices whose camera record
    // the old (`oldCameras`) and the new presentation agree on, giving each the new record's
    // control values; drops every other entry, to be built again with the new settings. Under
    // the sources lock.
    void KeepUnchangedDevices(const CVideoPlaceGlobal& oldCameras);
    // Attaches the graph's sound output as "Render:WASAPIDev": the source's own system-audio
    // object (made and started in the mix format when missing) while the audio engine mixes the
    // sources' sound, else the audio proxy's render device (the source's own object released).
    // E_POINTER without a graph; else the failure of making the object, or the attach result.
    HRESULT SetSourceAudioRenderer(IJXMediaGraph* graph, ComPtr<IUnknown>& audioSystem);
    // A new system-audio object of a source, attached to the audio engine and started in the mix
    // format (app/main_dialog_system_audio.cpp). E_POINTER without `object`; otherwise the first
    // failure, and nothing is handed out.
    HRESULT CreateSystemAudioSource(CVideoSourceAudioSystem** object);
    // The reference clock the graph of the source should use, with a reference, or none (S_OK);
    // E_POINTER for a missing pointer.
    HRESULT SelectGraphClock(const CVideoSourcePlace* settings, IJXMediaGraph* graph,
                             IReferenceClock** clock);

private:
    // The configuration of a shared device's capture graph, whose events come to this dialog as
    // kSharedGraphEvent with the entry's cookie.
    HRESULT BuildLiveGraphConfiguration(const CVideoSourcePlace& settings,
                                        const PreloadedSourceEntry& entry, CString& configuration);
    HRESULT CreateLiveRenderObject(const CString& sharingId, const CVideoSourcePlace& settings,
                                   PreloadedSourceEntry& entry);
    HRESULT BuildCaptureGraph(const CVideoSourcePlace& settings, CVideoPlaceGlobalCam& camera,
                              const CString& configuration, IVideoFrameSink* sink,
                              PreloadedSourceEntry& entry);
    HRESULT BuildDumpDecodeGraph(const CString& configuration, IVideoFrameSink* sink,
                                 PreloadedSourceEntry& entry);
    HRESULT StartLiveDeviceGraph(const CVideoSourcePlace& settings, const CString& configuration,
                                 IVideoFrameSink* sink, PreloadedSourceEntry& entry);

public:
    // Timer 103 (app/game_source_list_timer.cpp): refreshes the running games, then watches every
    // game capture (each source once): frames that come again bring the capture back into its
    // items; a capture without new frames, or not capturing, for more than 2000 ms is looked for
    // again and, when it stays lost, its items show their replacement pictures.
    void OnGameSourceListTimer();
    // The running-games list from the configuration supplier, which is made (and initialised
    // with the game-source unique id) when there is none and let go when it fails, to be made
    // again on the next tick. A text that does not load leaves the list as it was.
    void RefreshRunningGames();
    // Whether the game `source` describes runs among `games` (above 0: found). Virtual so that a
    // test dialog can script the look-up.
    virtual INT FindGameSourceTarget(CVideoSource& source, const CZorvicGameSourceXML& games);
    // Tells the pages that the game source found its game again or follows another
    // ("videoitem:<items>", "gsupdate").
    void AnnounceGameSourceUpdate(CVideoSource& source);
    // Timer 104 (app/active_game_timer.cpp), only while active tracking is on ("enablegs"): the
    // game sources in use that track the active game switch to the game of the foreground
    // process (a full-screen one only, when they ask so; never one smaller than the minimum
    // tracked size), and drop a game that went or shrank; a source that launched its game
    // follows it into the processes it starts.
    void OnActiveGameTimer();
};

// Notifies each distinct scene that holds an item of `source` once, ordered by the last item
// each holds. E_POINTER without a source.
HRESULT RefreshScenesOfItems(CVideoSource* source);

// The owner's preloaded entry for `source`, under the sources lock: whether there is one, the
// source's shared state and the external-source page for that state.
bool FindPreloadedEntry(CHaldorDlg& owner, CVideoSource& source, BYTE& sharedState,
                        CString& externalSourcePage);

// ---- factories: the member objects the dialog and its neighbours make (app/member_factory.h
// gives the protocol; app/main_dialog_factories.cpp the factories). Each puts a new object into
// the slot in place of what it held and answers E_OUTOFMEMORY (slot empty) or the construction's
// failure (object stored). ----

class CZorvicAudioEngineSourcesMix;
class CZorvicGameSourceControlCB;
class CZorvicPreloadedSourceIsolate;
class CVideoSourceVidCapHandlerRef;

// The dialog's mix of the sources' sound; fails when no id could be made for it.
HRESULT CreateAudioSourcesMix(CZorvicAudioEngineSourcesMix** slot);
HRESULT CreateGameSourceControlCB(CZorvicGameSourceControlCB** slot);
// An isolated preloaded source that has not started its process.
HRESULT CreatePreloadedSourceIsolate(CZorvicPreloadedSourceIsolate** slot);
// A capture device's auto-update notification, not yet enabled.
HRESULT CreateVidCapHandlerRef(CVideoSourceVidCapHandlerRef** slot);
// A view with its parts linked, before the dialog gives it its owner and number
// (CHaldorView::Bind).
HRESULT CreateHaldorView(std::unique_ptr<CHaldorView>& slot);
