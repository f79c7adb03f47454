// Which running game a game source captures. A game source keeps a description of the game it
// wants (an XML text whose root `src` holds the last target's fields and the source's own
// image patterns and options), not a process id that outlives the game; each look-up scores
// every running game against it and takes the best. A screen source that captures through the
// game hook finds its game by window instead.
//
// The running-game list, the process table and window titles are outside input: matching is
// linear in each text, and process chains are walked once with cycle guards.
#pragma once

#include <map>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/game_source_list.h"

struct HWND__;
using HWND = HWND__*;

// Score bits of a game look-up; the greater sum wins.
constexpr INT kGameMatchRelated = 0x80000;      // descends from the game's launcher
constexpr INT kGameMatchExactName = 0x40000;    // a pattern names the image exactly
constexpr INT kGameMatchMoved = 0x20000;        // a full-path pattern matched by file name only
constexpr INT kGameMatchSameProcess = 0x10000;  // the stored process id
constexpr INT kGameMatchSameApi = 0x4000;       // the stored graphics interface
constexpr INT kGameMatchSameHandle = 0x2000;    // the stored handle

// Whether `text` matches `pattern` code unit by code unit: '?' is any one character, '*' any
// run (the empty one included), every other character itself; both must end together. Linear
// in practice: a failed try after a '*' resumes from that star only, and a row of stars counts
// as one.
bool MatchWildcard(const CString& text, const CString& pattern);

// The image patterns of a description, one index per '|'-separated piece: its full-path form
// (pieces with '\'), its file-name form, and whether it holds '?' or '*'. Lower case.
struct GameImagePatterns {
    std::vector<CString> fullPaths;
    std::vector<CString> fileNames;
    std::vector<bool> wildcards;
};

// Prepares the patterns of an `imagename` text.
GameImagePatterns PrepareGameImagePatterns(const CString& imageNames);

// The best name score of a lower-case image path over all pattern indexes: 0,
// kGameMatchMoved or kGameMatchExactName.
INT MatchNameLists(const CString& path, const std::vector<CString>& fullPaths,
                   const std::vector<CString>& fileNames, const std::vector<bool>& wildcards);

// Every running process's lower-case image path by id; processes whose path cannot be read
// are left out.
void BuildProcessPathMap(std::map<DWORD, CString>& map);

// The window-enumeration callback that collects the chat program's main windows of one
// profile: `list` points to a SkypeProfileWindows. Always TRUE.
struct SkypeProfileWindows {
    CString profile;
    std::vector<DWORD> processIds;
};
BOOL CollectSkypeProfileWindows(HWND window, LPARAM list);

// The best running game of `games` for the description `text`: its score, 0 when nothing
// matches or the description does not load (nothing is changed then). `target` receives the
// chosen entry; `renderfix` and `windowFilter` are set for it (the chat program's conversation
// windows need their own), and renderfix falls back to the description's `gsrenderfix` when 0.
// `launcherId` is the launcher remembered from the last match while it runs, or 0.
INT FindGameSourceTarget(const CZorvicGameSourceXML& games, const CString& text,
                         CZorvicGameSourceXML_src& target, INT& renderfix, CString& windowFilter,
                         DWORD launcherId);

// The running game whose window is the one a screen source text names (its `hwnd` and
// `wclient` both non-zero); among several, the newest last frame, a later entry on a tie. 0
// with `target` and `score` (its last frame time) set; 1 when none; the loader's failure when
// the text is no XML.
HRESULT FindGameWindowTarget(const CZorvicGameSourceXML& games, const CString& text,
                             CZorvicGameSourceXML_src& target, INT& score);
