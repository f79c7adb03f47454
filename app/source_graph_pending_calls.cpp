#include "app/source_graph_pending_calls.h"

ComPtr<IUnknown> BuildSourcePreviewGraph(CHaldorDlg&, IJXMediaGraph&) {
    return nullptr;
}
