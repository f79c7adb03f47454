// The numbers that pair an HTML dialog page's queued call with its later answer: one counter for
// every HTML dialog of the process, so no two calls in flight share a number.
#pragma once

#include "platform/base/types.h"

// The next number, from 1 on; taken atomically from any thread and never reset. A call that
// fails after taking its number leaves it unused.
INT NextPageCallId();
