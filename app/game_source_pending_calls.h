// What the game-source timers ask of the game-source matching, which is still to come. Each does
// what the program holds today, so that the timers keep their one call and only this file changes
// as that code comes.
#pragma once

#include "platform/base/types.h"
#include "records/game_source_list.h"

class CHaldorDlg;
class CVideoSource;

// A fresh copy of the running games; the dialog's own list, which the supplier refreshes, is the
// only one there is.
void RebuildGameSourceList(CHaldorDlg& owner, CZorvicGameSourceXML& list);
// Whether the game (or game window) the source describes runs among `games`: above 0 when found.
// There is no matching of game descriptions yet, so none is found.
INT FindGameSourceTarget(const CVideoSource& source, const CZorvicGameSourceXML& games);
// Whether `processId` is `ancestorId` or was started by it, directly or further down; the
// platform keeps no process tree yet, so only the process itself counts.
bool IsDescendantProcess(DWORD processId, DWORD ancestorId);
// Whether a game-capture exception tells active tracking to leave the process's game alone; it
// is found by the process's image path, which cannot be read yet, so none applies.
bool IsActiveTrackingExcepted(CHaldorDlg& owner, DWORD processId);
