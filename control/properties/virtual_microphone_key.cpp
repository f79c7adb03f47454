#include "control/properties/virtual_microphone_key.h"

#include "app/main_dialog.h"
#include "control/properties/key_table.h"

namespace {

HRESULT VirtualMicrophoneDriverKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_settings.m_virtualMicKernel;
        return S_OK;
    }
    dialog.m_settings.m_virtualMicKernel = call.value;
    // Before the window exists the start-up builds the graph with the stored id.
    return dialog.m_hWnd != nullptr ? dialog.BuildVirtualMicrophoneGraph() : S_OK;
}

constexpr KeyRow kVirtualMicrophoneRows[] = {
    {u"vmickernel", KeyMatch::kWhole, kTrustFull, kTrustFull, VirtualMicrophoneDriverKey,
     u"the driver id the virtual microphone hands its renderer"},
};

}  // namespace

std::span<const KeyRow> VirtualMicrophoneKeyRows() {
    return kVirtualMicrophoneRows;
}

bool IsVirtualMicrophoneKey(std::u16string_view key) {
    return AnyRowTakesKey(kVirtualMicrophoneRows, key);
}

HRESULT DispatchVirtualMicrophoneKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kVirtualMicrophoneRows, dialog, call);
}
