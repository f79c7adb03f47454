#include "app/settings.h"

#include <algorithm>

#include "app/url_history_storage.h"

namespace {

const RegistryField<CSettings> kPersistedSettings[] = {
    {u"rwidth", &CSettings::m_outputWidth},
    {u"rheight", &CSettings::m_outputHeight},
    {u"cwidth", &CSettings::m_customWidth},
    {u"cheight", &CSettings::m_customHeight},
    {u"frametime", &CSettings::m_frameTime},
    {u"cframetime", &CSettings::m_customFrameTime},
    {u"EnableDevOut", &CSettings::m_deviceOutput},
    {u"HighlightSources", &CSettings::m_highlightSources},
    {u"InteractSkype", &CSettings::m_interactSkype},
    // Live-stream URLs carry the channel's key; it is not written to the registry.
    {u"HistoryURL", &CSettings::m_urlHistory, &UrlHistoryForStorage},
    {u"Placements", &CSettings::m_cachedPresentation},
    {u"Transition", &CSettings::m_currentTransition},
    {u"MicVolume", &CSettings::m_microphoneVolume},
    {u"CaptureMic", &CSettings::m_captureMicrophone},
    {u"SpkVolume", &CSettings::m_speakersVolume},
    {u"CaptureSpk", &CSettings::m_captureSpeakers},
    {u"ShowEmptySceneHint", &CSettings::m_emptySceneHint},
};

const RegistryField<CSettingsScrCap> kPersistedScreenCapture[] = {
    {u"CapLayered", &CSettingsScrCap::m_captureLayered},
    {u"ShowMouse", &CSettingsScrCap::m_showMouse},
    {u"ShowMouseClicks", &CSettingsScrCap::m_showMouseClicks},
};

// Capture methods by the system version they need.
constexpr DWORD kMethodsFromWindows8 = 0x4;
constexpr DWORD kMethodsFromWindows10 = 0x10 | 0x40 | 0x80 | 0x100;
constexpr DWORD kMethodAlwaysThere = 0x2;
constexpr int kHighestCaptureMethod = 8;

}  // namespace

HRESULT CSettingsScrCap::Exchange(CJXRegParser& store, int direction) {
    return ExchangeRegistryFields<CSettingsScrCap>(*this, store, direction,
                                                   kPersistedScreenCapture);
}

DWORD CSettingsScrCap::CaptureMethodsForSystem(DWORD caps, DWORD majorVersion, DWORD minorVersion) {
    const bool atLeastWindows8 = majorVersion > 6 || (majorVersion == 6 && minorVersion >= 2);
    const bool atLeastWindows10 = majorVersion >= 10;
    if (!atLeastWindows8) {
        caps &= ~kMethodsFromWindows8;
    }
    if (!atLeastWindows10) {
        caps &= ~kMethodsFromWindows10;
    }
    return caps | kMethodAlwaysThere;
}

int CSettingsScrCap::ChooseCaptureMethod(DWORD caps, int requested) {
    if (requested < 1 || requested > kHighestCaptureMethod) {
        return 1;
    }
    for (int method = requested; method > 1; --method) {
        if ((caps & (DWORD{1} << method)) != 0) {
            return method;
        }
    }
    return 1;
}

HRESULT CSettings::Exchange(CJXRegParser& store, int direction) {
    return ExchangeRegistryFields<CSettings>(*this, store, direction, kPersistedSettings);
}

void CSettings::ApplyMinimums() {
    m_outputWidth = std::max(m_outputWidth, kMinWidth);
    m_outputHeight = std::max(m_outputHeight, kMinHeight);
    m_customWidth = std::max(m_customWidth, kMinWidth);
    m_customHeight = std::max(m_customHeight, kMinHeight);
    m_frameTime = std::max(m_frameTime, kMinFrameTime);
    m_customFrameTime = std::max(m_customFrameTime, kMinFrameTime);
}
