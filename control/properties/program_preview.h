// View 0's preview window, which the keys of the program view's overlays and options act on.
#pragma once

class CHaldorDlg;
class CVideoDlg;

// None while the dialog has no view 0.
CVideoDlg* ProgramPreviewWindow(CHaldorDlg& dialog);
