// What items and scenes ask of the game capture support, which is still to come: the owner's
// choice of the game source in front. It does what the program holds today, so that each caller
// keeps its one call and only this file changes as that code comes.
#pragma once

class CHaldorDlg;

// The owner picks the game source of the game in front again.
void SelectForegroundGameSource(CHaldorDlg& owner);
