// The steps that loading a scene into a view (scene_switching.cpp) and exchanging the scenes of
// two views (view_scene_swap.cpp) share. All run on the UI thread.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "scenes/scene_ref.h"

class CHaldorDlg;
class CHaldorView;
class CVideoPlaceConfig;
class CViewTransition;
class CVideoSource;

// The view `viewNumber` names, with its preview window and transition; null when there is none.
CHaldorView* FindSwitchableView(CHaldorDlg& dialog, UINT viewNumber);

// Ends the view's running transition and re-sends its window's objects.
void FinishViewTransition(CHaldorDlg& dialog, CHaldorView& view);

// The program view's transition into `scene`: the scene's own id and time when it names a
// transition, else the presentation-wide id and time (the scene's time alone never counts).
void SelectSceneTransition(CHaldorDlg& dialog, CViewTransition& transition,
                           const CVideoPlaceConfig* scene);

// The number of items of a scene; 0 for none.
std::size_t CountSceneItems(const CVideoPlaceConfig* scene);

// The program view's transition registers: two random values, the output size, and a z-order
// above both scenes' items (`itemCount` is the larger of the two counts).
void SetTransitionRegisters(CHaldorDlg& dialog, CViewTransition& transition, std::size_t itemCount);

// Whether the transition should play: its effect shader is selectable, or media carry it.
bool SelectTransitionShader(CViewTransition& transition);

// "OnSceneLoad(<view>, '<reference>');": the reference as a number from -1, else "i" and the
// internal scene's id, escaped for the quoted literal (ids are chosen by pages).
void FormatSceneLoadStatement(CString& statement, UINT viewNumber, const SceneRef& ref);
// The same statement for any script function of a view and its scene.
void FormatSceneStatement(CString& statement, const WCHAR* function, UINT viewNumber,
                          const SceneRef& ref);

// Sources that refresh on every scene load start again; on the program view so do playlists
// that do not remember their position, from their first entry. True when the source reloaded.
bool ReloadOnSceneLoad(CVideoSource& source, bool programView);
// The same for every item of the scene and of its groups' scenes; a group whose items reloaded
// tells its scene that it changed.
void ReloadSourcesOnSceneLoad(CVideoPlaceConfig& scene, bool programView);
// Every plug-in page of the scene, a group's items' pages included, learns that it is loaded.
void CallSceneLoadFunctions(CVideoPlaceConfig& scene);

// Tells every global script which scene the view `viewNumber` loaded.
void BroadcastSceneLoad(CHaldorDlg& dialog, UINT viewNumber);
