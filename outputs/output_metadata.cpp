// Metadata for every output's file writer, sent as a command on the writer's own channel.
#include "app/main_dialog.h"

namespace {

// The channel text of metadata commands.
constexpr const WCHAR* kMetadataChannel = u"\u0001";

}  // namespace

HRESULT CHaldorDlg::SendMetadata(const WCHAR* metadata) {
    if (metadata == nullptr) {
        return E_POINTER;
    }
    CAutoLock outputsLock(&m_outputsLock);
    // An output without a file writer (a replay buffer, a render target) is passed over: the
    // outputs after it still get the metadata.
    bool sent = false;
    HRESULT lastFailure = S_OK;
    for (const auto& [name, output] : m_outputs) {
        const ComPtr<IJXMediaGraph>& graph = output.writer.writerGraph;
        if (!graph) {
            continue;
        }
        ComPtr<IUnknown> writer;
        HRESULT hr = graph->FindPart(u"FileWriter", 0, writer.GetAddressOf());
        if (FAILED(hr)) {
            lastFailure = hr;
            continue;
        }
        ComPtr<IJXWriterControl> control;
        if (FAILED(writer.As(&control))) {
            continue;
        }
        hr = control->SendCommand(kMetadataChannel, metadata);
        if (SUCCEEDED(hr)) {
            sent = true;
        } else {
            lastFailure = hr;
        }
    }
    if (sent) {
        return S_OK;
    }
    return FAILED(lastFailure) ? lastFailure : E_UNEXPECTED;
}
