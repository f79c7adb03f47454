// Naming the audio track a writer's file writer took last, so that a recording's tracks say what
// they hold. Naming is a courtesy: a writer without a file writer, without the pin or without
// the naming interface records unnamed tracks, and nothing fails.
#pragma once

#include "engines/mediagraph/media_graph.h"

// Finds the graph's "FileWriter" and names its newest audio input.
void SetFileWriterTrackName(IJXMediaGraph& graph, const WCHAR* name);

// The newest audio input of a file writer is the pin before its last (the last is the free input
// a writer keeps for the next stream), so only a writer with more than two pins has one; it is
// named when its connection is audio and it takes a track name.
void NameNewestAudioInput(IBaseFilter& fileWriter, const WCHAR* name);
