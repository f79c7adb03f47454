// The callback the game sources' control reaches the dialog through. It points back at the
// dialog, which outlives it, without a reference.
#pragma once

#include "platform/com/com_object.h"

class CHaldorDlg;

class CZorvicGameSourceControlCB : public ComObject<IUnknown> {
public:
    CHaldorDlg* m_owner = nullptr;  // set by the dialog once the callback is its member
};
