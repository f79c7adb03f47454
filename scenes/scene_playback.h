// How media follow scene switches. Media sources play through their playback group: when a scene
// loads, its media restore, restart or start by their settings, and when it leaves, the media
// that the program view no longer uses pause. Each rule takes one item of a scene; the scene's
// own RestorePlayback, ApplyPlaybackOnLoad and PausePlayback (scene_config.h) apply them to every
// item and go on into the nested scenes of group sources.
#pragma once

class CVideoItem;
class CVideoPlaceConfig;

// Marks the media of the item's group complete.
void CompleteItemPlayback(CVideoPlaceConfig* scene, CVideoItem* item);
// The item's source goes back to its saved position and run state; a group's nested scene too.
// A source with no saved run state runs when it starts on load and is visible in the program
// view's scene, and waits otherwise.
void RestoreItemPlayback(CVideoPlaceConfig* scene, CVideoItem* item);
// The play-on-scene-load rule: media that start on load and are visible in the program view's
// scene run, all others pause; media that do not remember their position go back to the start;
// a shown output viewer activates its replay (dumped first with "DumpOnStart").
void ApplyItemPlaybackOnLoad(CVideoPlaceConfig* scene, CVideoItem* item);
// Pauses the item's media when the program view's scene no longer uses its source.
void PauseItemPlayback(CVideoPlaceConfig* scene, CVideoItem* item);
