// What a source asks of the slide-show source, which is still to come: a presentation to show.
// It does what the program holds today, so that its caller keeps its one call and only this file
// changes as that source comes.
#include "sources/video_source.h"

// There is no slide-show host yet, so a presentation cannot be shown.
HRESULT CVideoSource::StartPresentation(CString&, SourceKind&) {
    return E_NOTIMPL;
}
