// Ending an output: its writer graph stops before it is let go, so the file or stream it writes
// is closed by the graph rather than cut off by its destruction.
#include "app/main_dialog.h"
#include "outputs/output_entry.h"

void CHaldorDlg::StopOutputs(OutputEntry& output) {
    if (output.writerGraph) {
        output.writerGraph->SetText(u"state\\state", u"stopped");
    }
    output.writerGraph.Reset();
}
