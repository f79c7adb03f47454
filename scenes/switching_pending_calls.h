// What scene switching asks of parts of the program that do not exist yet: the scene panel of a
// view. Each does what the program
// holds today, so that each caller keeps its one call and only this file changes as those parts
// come.
#pragma once

class CHaldorView;

// Empties the sources list of the view's scene panel before its scene changes.
void ClearScenePanelSourceList(CHaldorView& view);
// Lays out the view's scene panel and checks the preset button of its scene's current preset.
void LayoutScenePanel(CHaldorView& view);
