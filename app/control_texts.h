// The document a page gives the native controls their captions and tooltips with, and the
// small text tables that come with it (the add-source menu's labels, the resource paths):
//
//   <any><props><ctrl id="1035" text="tip" label="Settings"/>...</props>
//        <controls>...</controls><menu_add>...</menu_add><settings>...</settings></any>
//
// Control sections address controls by decimal id; text sections store each label under the
// id text. The page may send any document, so applying one is linear in its size times the
// number of targets, whatever its shape.
#pragma once

#include <map>
#include <vector>

#include "dialogs/tool_tip_target.h"
#include "platform/text/cstring.h"

class CToolTipCtrl;

// Where one section's entries go: a control map with its tooltip control, or a text map.
struct ControlTextTarget {
    const std::map<INT, IToolTipCtrl*>* controls = nullptr;  // not owned
    CToolTipCtrl* toolTip = nullptr;                         // not owned
    std::map<CString, CString>* texts = nullptr;             // not owned
};

// The targets of the four sections; a section may have any number of them.
struct ControlTextTargets {
    std::vector<ControlTextTarget> controls;  // "controls"
    std::vector<ControlTextTarget> menuAdd;   // "menu_add"
    std::vector<ControlTextTarget> props;     // "props"
    std::vector<ControlTextTarget> settings;  // "settings"
};

// Every control of every control target first loses its tooltip, so that a tip the document no
// longer names does not stay behind. Then, when `document` loads as XML, its entries are applied
// and the result is true; a document that does not load leaves the controls without tooltips,
// touches nothing else and gives false.
bool ApplyControlTextDocument(const CString& document, const ControlTextTargets& targets);
