#include "app/source_messages_pending_calls.h"

#include "sources/video_source.h"

// No source hosts a Flash movie yet.
void CallFlashFunction(CVideoSource&, const CString&) {}
