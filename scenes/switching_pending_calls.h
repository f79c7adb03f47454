// What scene switching asks of the native scene panel of a view (its source list, its layout and
// preset buttons), which does not exist yet. Each does what the program holds today, so that each
// caller keeps its one call and only this file changes as the panel comes.
#pragma once

class CHaldorView;

// Empties the sources list of the view's scene panel before its scene changes.
void ClearScenePanelSourceList(CHaldorView& view);
// Lays out the view's scene panel and checks the preset button of its scene's current preset.
void LayoutScenePanel(CHaldorView& view);
