#include "app/main_dialog.h"

#include "app/script_dll_property_bag.h"
#include "items/video_item.h"
#include "platform/registry/registry.h"
#include "scenes/video_thread.h"
#include "special/haldor_skype.h"

namespace {

// The product's per-user key, where the settings record lives unless start-up names another.
constexpr const WCHAR* kProductRegistryPath = u"SOFTWARE\\Ostrel\\Haldor";

}  // namespace

CHaldorDlg::CHaldorDlg(DWORD optionWord, const WCHAR* registryPath)
    : m_optionWord(optionWord),
      m_appEventQueue(this),
      m_videoThread(std::make_unique<CVideoThread>(this)),
      m_renderEngine(m_videoThread->m_engine) {
    presentation.owner = this;
    if ((m_optionWord & kOptionNoRegistry) == 0) {
        OpenRegistryStore(registryPath);
    }
    SyncFeatureFlags();
}

void CHaldorDlg::OpenRegistryStore(const WCHAR* registryPath) {
    const WCHAR* path =
        registryPath != nullptr && registryPath[0] != 0 ? registryPath : kProductRegistryPath;
    m_registryStore.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
}

void CHaldorDlg::SaveSettings() {
    if ((m_optionWord & kOptionNoRegistry) != 0) {
        return;
    }
    WritePendingCachedPresentation();
    m_settings.Save(m_registryStore);
}

void CHaldorDlg::SyncFeatureFlags() {
    m_featureWord =
        (m_featureWord & ~kFeatureWordOptionBits) | (m_optionWord & kFeatureWordOptionBits);
    m_settings.m_screenCapture.m_win8CaptureMipmaps =
        (m_optionWord & kOptionScreenCaptureMipMaps) != 0 ? 1 : 0;
}
