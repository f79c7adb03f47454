// What ties game capture to the rest of the program: the name of the pipe a game's pictures come
// through, and the monitors' rectangles the game-source timers compare game windows with. The
// running-game list and the foreground game belong to the main dialog
// (CHaldorDlg::RebuildGameSourceList, CHaldorDlg::SelectForegroundGameSource).
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/monitors.h"

// The pipe the hook library in process `processId` serves the game's pictures on:
// "\\.\pipe\<unique id>_ZorvicGameSource<middle>_pid<id>", or without a unique id
// "\\.\pipe\ZorvicGameSource<middle>_pid<id>", where the middle is "Outbound" for an immersive
// (store) process, whose sandbox lets it open only pipes it serves itself, and empty otherwise.
// `immersive` tells which; a process that cannot be opened counts as not immersive.
void FormatGameSourcePipeName(CString& name, BOOL& immersive, DWORD processId,
                              const CString& uniqueId);

// The monitor enumeration callback that appends each monitor's rectangle to the
// std::vector<RECT> given as `data` and goes on; without a list it stops the enumeration.
BOOL CollectMonitorRectProc(HMONITOR monitor, HDC hdc, RECT* rect, LPARAM data);
