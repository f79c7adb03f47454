// The main dialog: the owner of the model. Scenes, items and sources point back to it (never
// counted: it outlives the model), and reach the presentation through it.
#pragma once

#include "scenes/presentation.h"

class CHaldorDlg {
public:
    CHaldorDlg() { presentation.owner = this; }
    CHaldorDlg(const CHaldorDlg&) = delete;
    CHaldorDlg& operator=(const CHaldorDlg&) = delete;

    CVideoPlacementXML presentation;
};
