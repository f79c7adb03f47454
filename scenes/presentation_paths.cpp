#include "scenes/presentation_paths.h"

#include <string>
#include <string_view>
#include <utility>

#include "items/video_item.h"
#include "platform/files/path_canonical.h"
#include "scenes/presentation.h"
#include "sources/video_source.h"

namespace {

bool IsRebasedSourceKind(SourceKind kind) {
    switch (kind) {
        case SOURCE_KIND_MEDIA_FILE:
        case SOURCE_KIND_PICTURE:
        case SOURCE_KIND_ACTIVEX:
        case SOURCE_KIND_3D_FILE:
        case SOURCE_KIND_PRESENTATION:
            return true;
        default:
            return false;
    }
}

// The folder part of `path`, up to and including its last separator; empty without one.
CString FolderOfPath(const CString& path) {
    const std::u16string& text = path.str();
    const std::size_t last = text.find_last_of(u"\\/");
    return last == std::u16string::npos ? CString() : CString(text.substr(0, last + 1));
}

}  // namespace

PresentationFileName SplitPresentationFileName(const CString& text) {
    PresentationFileName name;
    const std::u16string& whole = text.str();
    const std::size_t bar = whole.find(u'|');
    if (bar != std::u16string::npos && bar > 0) {
        name.path = CString(whole.substr(0, bar));
        std::u16string folder = whole.substr(bar + 1);
        char16_t separator = u'/';
        while (!folder.empty() && haldor::files::IsPathSeparator(folder.back())) {
            separator = folder.back();
            folder.pop_back();
        }
        if (!folder.empty()) {
            folder.push_back(separator);
        }
        name.baseFolder = CString(folder);
        return name;
    }
    name.path = text;
    if (!haldor::files::IsRelativePath(whole)) {
        name.baseFolder = FolderOfPath(text);
    }
    return name;
}

bool RebaseSourceText(CString& text, const CString& baseFolder) {
    const std::u16string& whole = text.str();
    if (baseFolder.IsEmpty() || whole.empty() || whole[0] == u'<') {
        return false;
    }
    const std::size_t star = whole.find(u'*');
    // Most texts are absolute paths and stay as they are, so nothing is copied before that is
    // known.
    std::u16string_view file = std::u16string_view(whole).substr(0, star);
    if (file.empty() || file.find(u':') != std::u16string_view::npos ||
        !haldor::files::IsRelativePath(file)) {
        return false;
    }
    const std::size_t first = file.find_first_not_of(u"\\/");
    file.remove_prefix(first == std::u16string_view::npos ? file.size() : first);
    std::u16string rebased = baseFolder.str();
    rebased.append(file);
    if (star != std::u16string::npos) {
        rebased.append(whole, star);
    }
    text = CString(std::move(rebased));
    return true;
}

void RebasePresentationSources(CVideoPlacementXML& presentation, const CString& baseFolder) {
    if (baseFolder.IsEmpty()) {
        return;
    }
    presentation.ForEachScene([&baseFolder](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            CVideoSource* source = item ? item->source.Get() : nullptr;
            if (source == nullptr || !IsRebasedSourceKind(source->type)) {
                continue;
            }
            RebaseSourceText(source->item, baseFolder);
            bool playlistChanged = false;
            for (PlaylistEntry& entry : source->playlist) {
                playlistChanged |= RebaseSourceText(entry.file, baseFolder);
            }
            if (playlistChanged) {
                source->FormatPlaylist();
            }
        }
    });
}
