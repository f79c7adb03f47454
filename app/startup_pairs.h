// The start-up pass over the property pairs, before they reach the main dialog: the display
// adapter the mixer renders on is resolved to its id, and the two error-log settings are applied
// at once and taken out of the list, as they concern the process rather than a dialog.
#pragma once

#include "app/startup_command_line.h"
#include "platform/text/cstring.h"

// The error log as the pairs change it; start-up gives the process's error log.
class StartupErrorLogControl {
public:
    virtual ~StartupErrorLogControl() = default;
    // Opens the log output file named by `name` (placeholders and relative names as the error
    // log reads them).
    virtual void SetLogOutputFile(const CString& name) = 0;
    virtual void SetDebugOutput(bool on) = 0;
};

// Over options->propertyPairs in order:
// - "mixeradapter": the value names an adapter by device instance path or by decimal id
//   (display_adapter_choice.h); it becomes the id's decimal text, "0" when no adapter matches,
//   and that id becomes the chosen adapter id. The pair stays, so the dialog receives it.
// - "global:logoutput": sets the logging flag, opens the named log file; the pair is removed.
// - "global:logenable": a non-zero decimal value sets the logging flag; the debugger output is
//   switched on for non-zero and off for zero; the pair is removed.
// Other pairs stay as they are.
void ProcessStartupPropertyPairs(StartupOptions* options, StartupErrorLogControl& errorLog);
