// An empty dialog used only as a parent window: the automation object builds its hidden main
// dialog inside one, and the automation client re-parents or places it as it likes.
#pragma once

#include "platform/base/types.h"
#include "platform/mfc/dialog.h"

constexpr UINT kContainerDialogTemplate = 169;

class CContainerDlg : public CDialog {
public:
    // Builds the window from its template (registered with the program's templates). Its owner
    // destroys and deletes it.
    BOOL CreateEmpty(CWnd* parent = nullptr);
};
