// The game-source timers: the running-games list with the game sources' capture state, and
// active-game tracking. Pending: the game-source timer work is still to come, so both ticks do
// nothing yet.
#include "app/main_dialog.h"

void CHaldorDlg::OnGameSourceListTimer() {}

void CHaldorDlg::OnActiveGameTimer() {}
