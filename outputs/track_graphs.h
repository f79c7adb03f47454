// The recording tracks of a file output: one small graph per sound source, each handing its
// source's sound to the writer's file writer as a track of its own, named for what it holds.
#pragma once

#include "platform/base/hresult.h"

class CHaldorDlg;
struct ChannelDescription;
struct OutputWriterPart;

// Fills `writer.trackGraphs` with one slot per track source of the dialog, in slot order: with
// the audio engine its track objects, the sources mix, the application's sound and (for
// multitrack 2) the main mix again; without it the track graphs, the application's track graph
// and the input mix graph. A slot whose source does not exist stays empty. The first failure is
// returned; the graphs made so far stay in their slots for the caller to release.
HRESULT BuildTrackGraphs(CHaldorDlg& dialog, const ChannelDescription& channel,
                         OutputWriterPart& writer);
