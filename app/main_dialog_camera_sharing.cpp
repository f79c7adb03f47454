// Switching camera sharing on and off, and what the service asks of the dialog: the cameras it
// lists and the grabbing of those its clients receive. Its clients prove themselves with a
// secret made once a run, which only full trust may read.
#include <memory>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "devices/media_enum.h"
#include "outputs/cameras_share.h"
#include "platform/crypto/secret_text.h"
#include "records/object_id.h"

namespace main_dialog_camera_sharing {

constexpr WORD kFirstPort = 2000;
constexpr WORD kLastPort = 2999;

class DialogCamerasShareOwner final : public CamerasShareOwner {
public:
    explicit DialogCamerasShareOwner(CHaldorDlg& dialog) : m_dialog(dialog) {}

    // The capture devices preloaded now, each named by the device its key was made from.
    std::vector<SharedCamera> SharedCameras() override {
        // Enumerated before the sources lock is taken: enumeration may take its time.
        CJXMediaEnumVSrc devices;
        const CString prefix = MakeObjectId(kCaptureDeviceSharingKind, CString());
        std::vector<SharedCamera> cameras;
        CAutoLock lock(&m_dialog.m_sourcesLock);
        for (const auto& [key, entry] : m_dialog.m_preloadedSources) {
            if (entry.sharingKind != kCaptureDeviceSharingKind) {
                continue;
            }
            const CString moniker =
                key.Find(prefix) == 0 ? key.Mid(prefix.GetLength()) : CString(key);
            cameras.push_back({devices.FindByMoniker(moniker).name, key});
        }
        return cameras;
    }

    void EnableSourcesByName(const std::set<CString>& keys) override {
        m_dialog.EnableSourcesByName(keys);
    }

private:
    CHaldorDlg& m_dialog;
};

}  // namespace main_dialog_camera_sharing

HRESULT CHaldorDlg::SwitchCamerasShare(BOOL on) {
    using main_dialog_camera_sharing::DialogCamerasShareOwner;
    // An old service is deleted outside the lock: its thread may be switching grabbing under
    // the sources lock while a frame thread, held up by that, waits for this lock.
    std::unique_ptr<CCamerasShare> old;
    {
        CAutoLock lock(&m_camerasShareLock);
        if ((on != FALSE) == static_cast<bool>(m_camerasShare)) {
            return S_OK;
        }
        old = std::move(m_camerasShare);
        if (on) {
            if (m_camerasShareSecret.IsEmpty()) {
                m_camerasShareSecret = CString(haldor::crypto::MakeSecretText());
            }
            const CStringA address(m_settings.m_camerasShareAddress);
            for (WORD port = main_dialog_camera_sharing::kFirstPort;
                 port <= main_dialog_camera_sharing::kLastPort; ++port) {
                auto service = std::make_unique<CCamerasShare>(
                    m_camerasShareSecret, std::make_unique<DialogCamerasShareOwner>(*this));
                if (SUCCEEDED(service->Start(port, address.GetString()))) {
                    m_camerasShare = std::move(service);
                    // Where the user's own clients connect; what they prove themselves with is
                    // theirs to ask for ("camsharesecret"), never written down.
                    WriteDebugLogF(u"camera sharing: listening on %hs port %u\n",
                                   address.GetString(), static_cast<UINT>(port));
                    break;
                }
            }
            return S_OK;
        }
    }
    EnableSourcesByName({});
    return S_OK;
}
