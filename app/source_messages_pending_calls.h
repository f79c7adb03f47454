// What the messages of sources and engines ask of neighbours that are still to come: the
// dialog's scene walks, the finish action of a media source, the source properties, the views'
// level meters and their native panels. Each does the least the messages need today, so that
// every handler keeps its one call and only this file changes as those neighbours land.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CHaldorView;
class CVideoItem;
class CVideoSource;

// Whether an item of any scene of the dialog's presentation, or a child item of one, shows the
// source. False for none.
bool SourceIsUsedByAScene(const CHaldorDlg& dialog, const CVideoSource* source);
// Whether the item, or an item that holds it as a child, is in the current scene of an active
// view. False for none.
bool ItemIsOnAnActiveView(const CHaldorDlg& dialog, const CVideoItem* item);
// The source's effective on-finish action.
INT EffectiveFinishAction(const CVideoSource& source);
// Whether the graph is of the alternative media-file class, whose end is its own event.
bool IsAlternativeFileGraph(IJXMediaGraph* graph);
// The "itemlist" property of the source: the text that names its items.
CString SourceItemList(CVideoSource& source);
// Calls a function of the source's Flash movie; the answer is not wanted.
void CallFlashFunction(CVideoSource& source, const CString& request);
// A view's microphone or speakers level meter shows the pair.
void ShowViewMeterLevels(CHaldorView& view, bool speakers, INT first, INT second);
// A view's native scene panel hears of a changed display scale.
void ForwardDpiChangeToScenePanel(CHaldorView& view, WPARAM wParam, LPARAM lParam);
