// The driver-based virtual camera: follows the kernel camera driver through a CVideoDriver
// client and has the dialog feed it, through an output named "kernel", exactly while the driver
// is present, the client's handle is open and a program streams from the driver. Every change of
// format, streaming state or source rebuilds that output (the removed, then the added event),
// followed by a status report for the page: the streamed size and format and the process id and
// image path of the programs that stream. A new driver id or Shutdown puts everything back to the
// first values and drops the output. The dialog owns it and shuts it down in its teardown.
//
// Locks: the object lock guards the fields and is held while each removed or added event is made
// and queued, so the events are queued in the order they were decided. The status report asks
// the driver and other components about the consumers (and may wait 50 ms for them), so it is
// made outside the object lock, and queued only when no later decision came meanwhile. The
// client lock keeps the client alive during such a report; it is taken before the object lock,
// never inside it. The client itself is deleted outside both locks: its destructor joins its
// state thread, which may be waiting for the object lock.
#pragma once

#include <memory>

#include "outputs/video_device_notify.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CVideoDriver;

class CHaldorCamFormatKernel final : public CVideoDeviceNotify {
public:
    // `dialog` may be null: the events then go nowhere.
    explicit CHaldorCamFormatKernel(CHaldorDlg* dialog);
    ~CHaldorCamFormatKernel();
    CHaldorCamFormatKernel(const CHaldorCamFormatKernel&) = delete;
    CHaldorCamFormatKernel& operator=(const CHaldorCamFormatKernel&) = delete;

    // Drops the current client and follows the driver whose id is the braced GUID text
    // `driverId` (empty: the product's driver) with a new one. The GUID text's parse error for
    // any other text, which leaves no client.
    HRESULT SetDriverId(const CString& driverId);
    // The picture the driver is fed (virtual_camera_source.h); rebuilds the output.
    void SetSource(const CString& source);
    // Drops the client and the output.
    void Shutdown();

    // The client's reports.
    void OnDriverStarted() override;
    void OnDriverStopped() override;
    void OnActive() override;
    void OnInactive() override;
    void OnFormat(const INT* size, const DWORD* format, const DWORD* rate) override;
    void OnStateFlag(const BYTE* streaming) override;

    // The image paths of the programs streaming from the driver, appended to `text`: the path of
    // its first consumer and, when that is the system's camera service, the paths of the programs
    // the camera-consumers component lists as active for the driver's capture device, each after
    // a "|". E_POINTER without a client.
    HRESULT FindConsumers(CString& text);

    // Whether the driver is fed, as last decided; and whether a client follows a driver.
    bool IsFeeding();
    bool HasClient();

private:
    // Each answers the number of the status report it asks for, 0 for none (Apply, Act,
    // ApplyRenderTarget); called under the object lock.
    ULONGLONG ReEvaluate();
    ULONGLONG Apply();
    ULONGLONG Act();
    ULONGLONG ApplyRenderTarget();
    HRESULT NotifyDialog();
    // Queues the status report `report`, unless a later decision was made since.
    HRESULT PostStatus(ULONGLONG report);
    HRESULT FindConsumersOf(CVideoDriver& client, CString& text);
    // Takes the client out and puts every field back to its first value; under both locks.
    std::unique_ptr<CVideoDriver> Reset();

    CHaldorDlg* const m_dialog;
    CCritSec m_clientLock;
    CCritSec m_lock;
    // Fields; under the object lock. The client is replaced under both locks.
    GUID m_driverId{};
    std::unique_ptr<CVideoDriver> m_client;
    INT m_present = 0;
    INT m_opened = 0;
    INT m_streaming = 0;
    INT m_width = 1280;
    INT m_height = 720;
    DWORD m_format = 0;
    DWORD m_rate[2] = {30, 1};
    CString m_source;
    INT m_feeding = 0;
    // Counts the decisions that queue events; a status report carries the count of its own.
    ULONGLONG m_decisions = 0;
};
