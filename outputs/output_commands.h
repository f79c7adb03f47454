// The commands of an output command document (CHaldorDlg::ChangeStream), each run on one
// running output under the outputs lock. A command is its "cmd" element, loaded as a document of
// its own; it answers its result, and the first failure ends the document.
#pragma once

#include "common/xml/xml_parser2.h"
#include "engines/mediagraph/media_graph.h"
#include "outputs/output_entry.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

struct OutputCommand {
    CHaldorDlg& dialog;
    const CString& outputName;
    OutputEntry& output;
    CJXXMLParser2& xml;  // the "cmd" element
    CString channel;     // its "channel"
    // The writer graph's writer control; none when its "FileWriter" lacks one.
    IJXWriterControl* control;
};

// Runs the command its "name" names; an unknown name is skipped (S_FALSE). A command whose
// engine interface is missing answers E_NOINTERFACE.
HRESULT RunOutputCommand(const CString& name, OutputCommand& command);

// "StreamSchedule": pauses (enable 0) or resumes a scheduled replay, keeping the offset of the
// time it was paused, and holds the replay's players while it is paused.
HRESULT RunStreamSchedule(OutputCommand& command);
// "StreamDump": writes what the stream delay holds into the file "target" through a graph of
// its own, and waits for that graph to end, at most kStreamDumpWaitMs.
HRESULT RunStreamDump(OutputCommand& command);
// "SwitchSource": the output shows another picture from now on, with the outputs sharing its
// encoder.
HRESULT RunSwitchSource(OutputCommand& command);

// How long a stream dump may hold the outputs lock waiting for its graph to end.
inline constexpr DWORD kStreamDumpWaitMs = 30000;
// The transition points an output keeps for its report; later ones are not kept.
inline constexpr std::size_t kMaxTransitionPoints = 65536;
