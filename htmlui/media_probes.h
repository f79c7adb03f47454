// What a page may ask of the engines about media: how long a media file plays, and whether an
// encoder of a given description can run.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CControlHtmlDlg;

// The duration of the media file at `path` as the media-graph engine reports it (its unit):
// the file is loaded in three graphs (two of the main class, with and without the external
// reader, and one of the alternative file class) and `*duration` becomes the largest of itself
// and every duration they report. S_OK when at least one graph loaded; E_FAIL when none did; the
// failure of building the graphs' description, or of making a graph of the main class.
HRESULT GetVideoDuration(CControlHtmlDlg& dialog, const CString& path, INT64* duration);

// Whether the render engine of the main dialog can make an encoder of `description` on the
// program view's watermarked workspace: S_OK, or the failure of the object's creation
// (E_UNEXPECTED without a main dialog or render engine).
HRESULT CheckHardwareEncoder(CControlHtmlDlg& dialog, const CString& description);
