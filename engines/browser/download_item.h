// The download item the component hands to the host's download callbacks (made by the test hook
// MakeDownloadItem); it answers from the state a test page gave it.
#pragma once

#include "engines/browser/browser_component_testing.h"

// Replaces the state of an item made by MakeDownloadItem; false for any other object.
bool UpdateDownloadItem(ICefDownloadItem* item, const browser_testing::DownloadState& state);
