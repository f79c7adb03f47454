// The main dialog's record of options. Seventeen of its fields persist as values under the
// product's per-user registry key (see the table in settings.cpp); every other field lives for
// the run and is read and written in place by its users. No lock guards the fields except the
// two atomic ones, the tracked window list, which has its own, and the game-source instance id,
// which the record's lock guards.
#pragma once

#include <array>
#include <atomic>

#include "app/registry_record.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"
#include "records/audio_input_mix.h"
#include "records/tracked_window_list.h"

// The screen-capture options. Its own exchange ("CapLayered", "ShowMouse", "ShowMouseClicks")
// is not part of the settings' exchange, so these options start at their defaults every run.
class CSettingsScrCap : public CRegistryRecord {
public:
    // Capture method m (1 to 8) is available when bit m of the mask is set.
    static constexpr DWORD kAllCaptureMethods = 0x1FE;

    HRESULT Exchange(CJXRegParser& store, int direction) override;

    // The methods of `caps` the running system offers: method 1 is always there; before
    // version 6.2 method 2 lacks, before version 10.0 methods 4, 6, 7 and 8 lack.
    static DWORD CaptureMethodsForSystem(DWORD caps, DWORD majorVersion, DWORD minorVersion);
    // The method a screen source uses when it asks for `requested`: the highest available
    // method not above it, and 1 when none is (or the request is not a method at all).
    static int ChooseCaptureMethod(DWORD caps, int requested);

    BOOL m_captureLayered = 0;
    BOOL m_showMouse = 1;
    BOOL m_showMouseClicks = 1;
    // Set from the feature word by the dialog; never persisted.
    BOOL m_win8CaptureMipmaps = 0;
    DWORD m_captureMethods = kAllCaptureMethods;
    INT64 m_captureFrameTime = 0;  // 100 ns units; 0 for none
    CString m_magnificationFilter;
};

class CSettings : public CRegistryRecord {
public:
    // The least output and custom sizes and frame times the dialog works with.
    static constexpr DWORD kMinWidth = 80;
    static constexpr DWORD kMinHeight = 60;
    static constexpr INT64 kMinFrameTime = 100000;  // 100 frames per second

    // Writes or reads the persisted fields in table order. On load a value that is missing or
    // of another type keeps the field's value. The URL history is stored without the stream
    // part of its URLs (app/url_history_storage.h).
    HRESULT Exchange(CJXRegParser& store, int direction) override;

    // Raises the output and custom sizes and frame times to their least values, as the dialog
    // does after loading: the sizes compare unsigned, the frame times signed.
    void ApplyMinimums();

    // Frame times are in 100 ns units throughout.
    DWORD m_outputWidth = 400;
    DWORD m_outputHeight = 300;
    DWORD m_customWidth = 400;
    DWORD m_customHeight = 300;
    INT64 m_frameTime = 400000;  // 25 frames per second
    INT64 m_customFrameTime = 400000;
    std::atomic<UINT64> m_mixerAdapter{0};
    BOOL m_deviceOutput = 1;
    DWORD m_deviceOutputAudio = 0;
    DWORD m_deviceOutputAudioDriver = 0;
    DWORD m_deviceOutputWatermark = 1;
    CString m_watermarkPicture;
    // In the order of the "watermarkparams" property text.
    std::array<float, 4> m_watermarkParams{1.0f, 1.0f, 0.2f, 0.1f};
    std::array<DWORD, 2> m_msaa{1, 0};
    CString m_mlaa;
    BOOL m_highlightSources = 1;
    BOOL m_interactSkype = 0;
    CString m_urlHistory;  // the URL prompt's history document, stream keys included
    CString m_cachedPresentation;
    // A transition id, or "stinger:" or "luma:" followed by a file path.
    CString m_currentTransition = u"fade";
    CString m_transitionCaption;
    LONG m_transitionTime = 300;  // milliseconds
    LONG m_transitionFavourite = 0;
    // Start-up replaces the graph control texts by its own.
    CString m_graphControl;
    CString m_streamGraphControl = u"<graphcontrol denyall=\"1\" />";
    CString m_replayGraphControl = u"<graphcontrol denyall=\"0\" />";
    CString m_audioGraphControl;
    CString m_rendererConfiguration;
    CString m_dx11rRendererFormats =
        u"<format subtype=\"{43594448-0000-0010-8000-00AA00389B71}\" />";
    CString m_dx11sRendererFormats =
        u"<format subtype=\"{43594448-0000-0010-8000-00AA00389B71}\" />";
    LONG m_snapping = 0;
    CString m_replayFolder;  // without a trailing backslash
    // Where pages' browser downloads go ("downloadfolder" of the application configuration);
    // empty for the user's Downloads folder.
    CString m_downloadFolder;
    // The address camera sharing listens on ("camshareaddress" of the application
    // configuration, dotted IPv4): the loopback address unless the user lets other machines in,
    // "0.0.0.0" for every address.
    CString m_camerasShareAddress = u"127.0.0.1";
    DWORD m_microphoneVolume = 100;
    DWORD m_microphoneVolumeRange = 100;
    BOOL m_captureMicrophone = 1;
    DWORD m_speakersVolume = 100;
    DWORD m_speakersVolumeRange = 100;
    BOOL m_captureSpeakers = 1;
    // The whole texts of the transitions, edge effects and effects files.
    CString m_transitionsText;
    CString m_edgeEffectsText;
    CString m_effectsText;
    std::array<DWORD, 2> m_microphoneDevice{0, 0};
    DWORD m_microphoneCaptureLatency = 100;
    CString m_microphoneBufferConfiguration = u"<Buffer Repeat=\"1000000\" Cache=\"300000\" />";
    CJXAudioInputMixDevices m_audioInputMixDevices;
    CString m_microphoneGainConfiguration = u"<configuration />";
    CString m_soundDspConfiguration = u"<configuration />";
    CString m_soundSoxDspConfiguration = u"<configuration />";
    DWORD m_soundSoxDsp = 0;
    CString m_noiseSuppressionConfiguration;
    DWORD m_noiseSuppression = 0;
    DWORD m_activeAppAudioTracking = 0;
    DWORD m_appAudioProcess = 0;  // process id
    // Start-up fills the first.
    std::array<CString, 3> m_soundDeviceConfigurations;
    CString m_soundMonitorConfiguration;
    CSettingsScrCap m_screenCapture;
    DWORD m_audioButtons = 2;
    DWORD m_speakerButtonDuplicate = 0;
    DWORD m_gameSources = 1;
    DWORD m_gameSourceSelf = 0;
    DWORD m_htmlInterface = 1;
    BOOL m_emptySceneHint = 1;
    LONG m_sceneMaxCount = 0;  // 0 for no maximum
    CString m_htmlOverlay;
    CString m_itemHtmlParameters;
    DWORD m_pluginGrantAll = 0;
    DWORD m_mixPreviewEnable = 0;
    float m_mixPreviewScale = 0.25f;
    float m_mixPreviewAlpha = 0.8f;
    COLORREF m_mixPreviewBorder = 0xFFFFFF;
    CString m_gameSourceRelatedParents;
    CString m_gameSourceExtraConfiguration;
    std::array<DWORD, 2> m_gameTrackMinSize{0, 0};
    DWORD m_overlayScreenshot = 0;
    float m_sourceMouseEventRate = 0;  // mouse moves handed to a source per second
    DWORD m_rememberCameras = 0;
    DWORD m_copyPasteAsText = 0;
    DWORD m_sceneThumbnails = 0;
    DWORD m_viewHotKeys = 1;
    DWORD m_oemAllowed = 0;
    INT64 m_smartCamUserId = 0;
    DWORD m_smartCamDeviceFlags = 1;
    CString m_smartCamCachePath;
    DWORD m_sliCrossFire = 0;
    DWORD m_sceneDragging = 1;
    struct Experimental {
        DWORD sndupdate = 0;
        DWORD sndctrl = 0;
        DWORD srcpropnewdlg = 0;
        DWORD srcsel = 0;
        DWORD zorvicter = 0;
        DWORD multitrackrec = 0;
        DWORD presformat = 0;  // also the mode presentation documents are exchanged in
        DWORD audioengine = 0;
    } m_experimental;
    struct Viewport {
        DWORD showSourceProperties = 1;
        DWORD selectLockedSources = 1;
        DWORD allowFilesDrop = 1;
        DWORD allowSourceCrop = 1;
        DWORD allowSourceRotate = 1;
    } m_viewport;
    std::atomic<DWORD> m_encryption{1};
    // The custom audio renderer's driver id ("vmickernel"): a GUID text, empty for none.
    CString m_virtualMicKernel;
    CString m_virtualCamKernel;
    CTrackHtmlWindowList m_trackedHtmlWindows;

    // Bit 2 of "experimental:audioengine": the sources' sound goes through the audio engine
    // and the system-audio object instead of reaching an output device from each graph.
    bool AudioEngineMixesSources() const { return (m_experimental.audioengine & 0x2) != 0; }

    // The game-source instance id: empty, or a braced GUID in lower case. Game capture reads it
    // on its own threads, so it is reached only through these, under the record's lock. It
    // lives for the run.
    CString GameSourceUniqueId() const {
        CAutoLock hold(&m_lock);
        return m_gameSourceUniqueId;
    }
    void SetGameSourceUniqueId(const CString& id) {
        CAutoLock hold(&m_lock);
        m_gameSourceUniqueId = id;
    }

private:
    mutable CCritSec m_lock;
    CString m_gameSourceUniqueId;
};
