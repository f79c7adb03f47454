// Where a presentation file's relative media paths point: a presentation moved with its media
// keeps working when the paths inside it are relative to its own folder.
#pragma once

#include "platform/text/cstring.h"

class CVideoPlacementXML;

// A presentation named by path: the file, and the folder its relative media paths are resolved
// against (empty for none; else ending in exactly one separator).
struct PresentationFileName {
    CString path;
    CString baseFolder;
};

// "path" or "path|folder". With a folder after a '|' past the first character, that folder
// (trailing separators removed, then one appended; an empty one stays empty) is the base; else
// an absolute path gives its own folder and a relative one none.
PresentationFileName SplitPresentationFileName(const CString& text);

// A source text resolved against `baseFolder`: the file before the first '*' gets the folder in
// front when it names a relative path without ':' (an address, a drive-letter path); its leading
// separators go first. Texts starting with '<' (descriptions) and empty files stay as they are.
// True when the text changed.
bool RebaseSourceText(CString& text, const CString& baseFolder);

// Every file-like source text and file playlist entry of every scene (listed, internal, nested)
// resolved against `baseFolder`; nothing for an empty folder.
void RebasePresentationSources(CVideoPlacementXML& presentation, const CString& baseFolder);
