// How many script contexts use each loaded plug-in library, across the process. A library that
// several contexts list is one library: it is initialised when the first of them loads it and
// destroyed when the last one lets it go.
//
// Initialisation and destruction run without the table's lock (held only to count), so a plug-in
// may call back into the host, load or let go of other libraries, and wait for threads that do,
// from inside them; a library that is asked for again while its own initialisation or
// destruction runs is refused, so it is never initialised twice.
#pragma once

#include <functional>

#include "platform/base/types.h"

namespace haldor::plugins {

// Counts one more user of `module`. The first user runs `initialise`; its false answer leaves
// the module uncounted. False also while the module is being initialised or destroyed.
bool AcquirePluginModule(HMODULE module, const std::function<bool()>& initialise);

// Counts one user less; the last one runs `destroy` and forgets the module. A module that is not
// counted (or is being initialised or destroyed) runs nothing.
void ReleasePluginModule(HMODULE module, const std::function<void()>& destroy);

// The users counted for `module`; 0 when it is not counted.
int PluginModuleUsers(HMODULE module);

}  // namespace haldor::plugins
