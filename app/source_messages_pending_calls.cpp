#include "app/source_messages_pending_calls.h"

#include "sources/video_source.h"

// The source properties come with the property access of items and sources.
CString SourceItemList(CVideoSource&) {
    return CString();
}

// No source hosts a Flash movie yet.
void CallFlashFunction(CVideoSource&, const CString&) {}
