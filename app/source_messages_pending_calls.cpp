#include "app/source_messages_pending_calls.h"

#include "sources/video_source.h"

// Sources build no graph of the alternative classes yet.
bool IsAlternativeFileGraph(IJXMediaGraph*) {
    return false;
}

// No source hosts a Flash movie yet.
void CallFlashFunction(CVideoSource&, const CString&) {}
