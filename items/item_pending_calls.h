// What items ask of parts of the program that do not exist yet: the source setting appliers.
// Each does what the program holds today, so that each caller keeps its one call and only this
// file changes as those parts come.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CVideoSource;

// ---- The source ----
// The settings an item reload applies again, in the order it applies them.
void ApplySourceSettingsOnReload(CVideoSource& source);
