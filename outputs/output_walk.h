// Walking both outputs maps of the dialog: the outputs map first, then the virtual-camera
// outputs map, each in key order. The caller holds the outputs lock.
#pragma once

#include "app/main_dialog.h"

// Visits every output until `visit(name, output)` answers true.
template <class Visit>
void ForEachOutput(CHaldorDlg& dialog, Visit&& visit) {
    for (OutputMap* outputs : {&dialog.m_outputs, &dialog.m_virtualCameraOutputs}) {
        for (auto& [name, output] : *outputs) {
            if (visit(name, output)) {
                return;
            }
        }
    }
}

// Whether an output other than `self` (compared by address) answers `matches(output)` true.
template <class Matches>
bool AnyOtherOutput(CHaldorDlg& dialog, const OutputEntry& self, Matches&& matches) {
    bool found = false;
    ForEachOutput(dialog, [&](const CString&, OutputEntry& output) {
        found = &output != &self && matches(output);
        return found;
    });
    return found;
}
