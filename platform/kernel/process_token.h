// What the process's token says of the user it runs for. The administrators' group here is the
// superuser: a process counts as a member when its effective user is root.
#pragma once

#include "platform/base/types.h"

// TRUE when the process runs with administrator rights (effective user id 0), unless a test
// decided otherwise (process_token_testing.h).
BOOL IsProcessAdministrator();
