// What game-source look-ups ask of the game capture support, which is still to come. It does
// what the program holds today, so that its callers keep their one call and only this file
// changes as that code comes.
#pragma once

#include "platform/base/types.h"
#include "records/game_source_list.h"

class CHaldorDlg;

// A fresh copy of the running games; the dialog's own list, which the supplier refreshes, is the
// only one there is.
void RebuildGameSourceList(CHaldorDlg& owner, CZorvicGameSourceXML& list);
