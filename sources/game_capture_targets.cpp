#include "sources/game_capture_targets.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "app/process_queries.h"
#include "app/window_identity.h"
#include "common/xml/serialize_node.h"
#include "common/xml/xml_parser2.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "sources/process_ancestry.h"

namespace {

constexpr WCHAR kChatProgramImage[] = u"skype.exe";
constexpr WCHAR kChatMainWindowClass[] = u"tSkMainForm";
constexpr int kChatClassRoom = 100;
constexpr INT kChatRenderFix = 2;
constexpr WCHAR kChatWindowFilter[] = u"class:TLiveConversation";

// The text after the last '\' of a path, or all of it.
CString GameImageFileName(const CString& path) {
    const int slash = path.ReverseFind(u'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// The root attribute's value; `missing` when the attribute is absent (a present empty value
// stays empty).
CString ReadGameRootAttribute(const CXMLSerializeNode& root, const WCHAR* name,
                              const WCHAR* missing) {
    if (!root.FindChildNode(NODE_ATTRIBUTE, name, 0)) {
        return CString(missing);
    }
    CString value;
    root.GetChild(name, NODE_ATTRIBUTE, false).ExchangeString(value);
    return value;
}

// What a description asks for, read from its root `src`.
struct GameDescription {
    CZorvicGameSourceXML_src stored;
    GameImagePatterns patterns;
    bool anyPattern = false;
    CString skypeProfile;
    INT searchRelated = 1;
    CString relatedParent;
    INT renderFixDefault = 0;
};

std::optional<GameDescription> LoadGameDescription(const CString& text) {
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(text, false)) {
        return std::nullopt;
    }
    CXMLSerializeNode root = document.GetChild(u"src", NODE_ELEMENT, false);
    GameDescription description;
    if (!root.node || !description.stored.ExchangeXml(root)) {
        return std::nullopt;
    }
    const CString imageNames = ReadGameRootAttribute(root, u"imagename", u"");
    description.anyPattern = !imageNames.IsEmpty();
    if (description.anyPattern) {
        description.patterns = PrepareGameImagePatterns(imageNames);
    }
    description.skypeProfile = ReadGameRootAttribute(root, u"skypeprofile", u"");
    description.searchRelated =
        ParseLong(ReadGameRootAttribute(root, u"searchrelated", u"1").GetString(), 10);
    description.relatedParent = ReadGameRootAttribute(root, u"relatedparent", u"");
    description.relatedParent.MakeLower();
    description.renderFixDefault =
        ParseLong(ReadGameRootAttribute(root, u"gsrenderfix", u"0").GetString(), 10);
    return description;
}

// The launcher bit without a remembered launcher: some running process whose image is the
// description's launcher is the entry's process or one of its ancestors. The process paths
// and the process tree are read once per look-up, when first needed.
class RelatedParentCheck {
public:
    explicit RelatedParentCheck(const CString& relatedParent) : m_relatedParent(relatedParent) {}

    bool IsRelated(DWORD processId) {
        if (!m_launchers) {
            std::map<DWORD, CString> paths;
            BuildProcessPathMap(paths);
            m_launchers.emplace();
            for (const auto& [id, path] : paths) {
                if (path == m_relatedParent) {
                    m_launchers->insert(id);
                }
            }
            m_tree = ProcessTree::Take();
        }
        if (m_launchers->empty()) {
            return false;
        }
        if (!m_tree) {
            return m_launchers->count(processId) != 0;
        }
        return m_tree->AnyInChain(processId,
                                  [this](DWORD id) { return m_launchers->count(id) != 0; });
    }

private:
    CString m_relatedParent;
    std::optional<std::unordered_set<DWORD>> m_launchers;
    std::optional<ProcessTree> m_tree;
};

}  // namespace

bool MatchWildcard(const CString& text, const CString& pattern) {
    const int textLength = text.GetLength();
    const int patternLength = pattern.GetLength();
    int t = 0;
    int p = 0;
    int star = -1;   // the pattern position of the last '*' met
    int resume = 0;  // the text position that star's run ends at so far
    while (t < textLength) {
        if (p < patternLength && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (p < patternLength && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (star >= 0) {
            // The star takes one character more; everything after it is tried again from there.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == u'*') {
        ++p;
    }
    return p == patternLength;
}

GameImagePatterns PrepareGameImagePatterns(const CString& imageNames) {
    GameImagePatterns patterns;
    int start = 0;
    while (start <= imageNames.GetLength()) {
        int bar = imageNames.Find(u'|', start);
        if (bar < 0) {
            bar = imageNames.GetLength();
        }
        CString piece = imageNames.Mid(start, bar - start);
        piece.MakeLower();
        const bool wildcard = piece.FindOneOf(u"?*") >= 0;
        CString fullPath;
        CString fileName;
        if (piece.Find(u'\\') < 0) {
            fileName = piece;
        } else {
            fullPath = piece;
            if (!wildcard) {
                fileName = GameImageFileName(piece);
            }
        }
        patterns.fullPaths.push_back(fullPath);
        patterns.fileNames.push_back(fileName);
        patterns.wildcards.push_back(wildcard);
        start = bar + 1;
    }
    return patterns;
}

INT MatchNameLists(const CString& path, const std::vector<CString>& fullPaths,
                   const std::vector<CString>& fileNames, const std::vector<bool>& wildcards) {
    const CString name = GameImageFileName(path);
    const std::size_t count = std::max({fullPaths.size(), fileNames.size(), wildcards.size()});
    INT best = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const CString fullPath = index < fullPaths.size() ? fullPaths[index] : CString();
        const CString fileName = index < fileNames.size() ? fileNames[index] : CString();
        const bool wildcard = index < wildcards.size() && wildcards[index];
        const INT byName = fullPath.IsEmpty() ? kGameMatchExactName : kGameMatchMoved;
        INT score = 0;
        if (wildcard) {
            if (!fullPath.IsEmpty() && MatchWildcard(path, fullPath)) {
                score = kGameMatchExactName;
            } else if (!fileName.IsEmpty() && MatchWildcard(name, fileName)) {
                score = byName;
            }
        } else if (!fullPath.IsEmpty() && fullPath == path) {
            score = kGameMatchExactName;
        } else if (!fileName.IsEmpty() && fileName == name) {
            score = byName;
        }
        best = std::max(best, score);
    }
    return best;
}

void BuildProcessPathMap(std::map<DWORD, CString>& map) {
    for (const DWORD id : AllProcessIds()) {
        CString path;
        if (id != 0 && GetProcessImagePath(id, path)) {
            path.MakeLower();
            map[id] = path;
        }
    }
}

BOOL CollectSkypeProfileWindows(HWND window, LPARAM list) {
    auto& wanted = *reinterpret_cast<SkypeProfileWindows*>(list);
    WCHAR className[kChatClassRoom] = {};
    if (GetClassNameW(window, className, kChatClassRoom) == 0 ||
        CString(className) != kChatMainWindowClass) {
        return TRUE;
    }
    CString title;
    GetWindowTextString(window, title);
    const int dash = title.Find(u'-', 1);
    if (title.Left(5) != u"Skype" || dash < 0) {
        return TRUE;
    }
    CString profile = title.Mid(title.Find(u'-') + 1);
    profile.Trim(u' ');
    if (profile == wanted.profile) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        wanted.processIds.push_back(processId);
    }
    return TRUE;
}

INT FindGameSourceTarget(const CZorvicGameSourceXML& games, const CString& text,
                         CZorvicGameSourceXML_src& target, INT& renderfix, CString& windowFilter,
                         DWORD launcherId) {
    const std::optional<GameDescription> description = LoadGameDescription(text);
    if (!description) {
        return 0;
    }
    const CZorvicGameSourceXML_src& stored = description->stored;
    SkypeProfileWindows chatWindows;
    if (!description->skypeProfile.IsEmpty()) {
        chatWindows.profile = description->skypeProfile;
        EnumWindows(CollectSkypeProfileWindows, reinterpret_cast<LPARAM>(&chatWindows));
    }
    std::optional<ProcessTree> launcherTree;
    if (launcherId != 0 && description->searchRelated != 0) {
        launcherTree = ProcessTree::Take();
    }
    RelatedParentCheck relatedParent(description->relatedParent);

    INT best = 0;
    for (const CZorvicGameSourceXML_src& game : games.sources) {
        CString path;
        if (GetProcessImagePath(game.pid, path)) {
            path.MakeLower();
        } else {
            path.Empty();
        }
        const CString fileName = GameImageFileName(path);
        INT score =
            MatchNameLists(path, description->patterns.fullPaths, description->patterns.fileNames,
                           description->patterns.wildcards);
        if (game.pid == stored.pid && (score > 0 || !description->anyPattern)) {
            score += kGameMatchSameProcess;
        }
        if (description->searchRelated != 0) {
            if (launcherId != 0) {
                if (launcherTree && launcherTree->AnyInChain(game.pid, [launcherId](DWORD id) {
                        return id == launcherId;
                    })) {
                    score += kGameMatchRelated;
                }
            } else if (!description->relatedParent.IsEmpty()) {
                if (score != 0) {
                    score += kGameMatchRelated;
                } else if (relatedParent.IsRelated(game.pid)) {
                    score = kGameMatchRelated;
                }
            }
        }
        if (score <= 0) {
            continue;
        }
        const bool chatProgram = fileName == kChatProgramImage;
        if (!description->skypeProfile.IsEmpty() && chatProgram &&
            std::find(chatWindows.processIds.begin(), chatWindows.processIds.end(), game.pid) ==
                chatWindows.processIds.end()) {
            continue;
        }
        if (game.GapiType == stored.GapiType) {
            score += kGameMatchSameApi;
            if (game.handle == stored.handle) {
                score += kGameMatchSameHandle;
            }
        } else if (stored.GapiType.IsEmpty() && game.handle == stored.handle) {
            score += kGameMatchSameHandle;
        }
        if (score > best) {
            best = score;
            target = game;
            renderfix = chatProgram ? kChatRenderFix : 0;
            windowFilter = chatProgram ? CString(kChatWindowFilter) : CString();
        }
    }
    if (renderfix == 0) {
        renderfix = description->renderFixDefault;
    }
    return best;
}

HRESULT FindGameWindowTarget(const CZorvicGameSourceXML& games, const CString& text,
                             CZorvicGameSourceXML_src& target, INT& score) {
    CJXXMLParser2 description;
    const HRESULT hr = description.LoadXml(text.GetString());
    if (FAILED(hr)) {
        return hr;
    }
    const INT64 hwnd = ParseInt64(description.GetValueString(u"hwnd", u"0").GetString(), 10);
    const LONG wclient = ParseLong(description.GetValueString(u"wclient", u"0").GetString(), 10);
    if (hwnd == 0 || wclient == 0) {
        return S_FALSE;
    }
    const CZorvicGameSourceXML_src* taken = nullptr;
    for (const CZorvicGameSourceXML_src& game : games.sources) {
        if (game.hwnd == static_cast<UINT64>(hwnd) &&
            (taken == nullptr || game.lastframets >= taken->lastframets)) {
            taken = &game;
        }
    }
    if (taken == nullptr) {
        return S_FALSE;
    }
    target = *taken;
    score = static_cast<INT>(taken->lastframets);
    return S_OK;
}
