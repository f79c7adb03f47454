// What scene switching asks of parts of the program that do not exist yet: the scene panel of a
// view, the outputs' replay buffers and the item property dispatcher. Each does what the program
// holds today, so that each caller keeps its one call and only this file changes as those parts
// come.
#pragma once

class CHaldorView;
class CVideoItem;

// Empties the sources list of the view's scene panel before its scene changes.
void ClearScenePanelSourceList(CHaldorView& view);
// Lays out the view's scene panel and checks the preset button of its scene's current preset.
void LayoutScenePanel(CHaldorView& view);
// Sets the output viewer item's property "prop:ReplayActive" to "1" at full trust.
void ActivateItemReplay(CVideoItem& item);
