// The debugger output: where the program's finished log lines go for a developer to watch.
#pragma once

#include "platform/base/types.h"

// Writes `text` (NUL-terminated; a null pointer writes nothing) to the debugger output. The
// output is the standard error the process had when it started, kept on a descriptor of its own:
// the log capture later makes descriptor 2 its pipe, and lines written there would come back to
// the capture without end. A test recorder (debug_output_testing.h) takes the text instead while
// it lives. Safe from any thread; each text is one write, so texts never interleave.
void OutputDebugStringA(LPCSTR text);
