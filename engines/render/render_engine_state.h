// What the engine and its objects share: the object table, the simulated device and its
// settings, and the test hooks. One mutex guards it all; nothing that can reach host code runs
// while it is held (host objects attached to engine objects are released after unlocking).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/xml/xml_parser.h"
#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"
#include "engines/render/kept_draws.h"
#include "engines/render/picture_blend.h"
#include "engines/render/reference_clock.h"
#include "engines/render/render_description.h"
#include "platform/com/com_ptr.h"

namespace haldor::render {

// One engine object's state. Reached only under the engine mutex.
struct ObjectData {
    std::uint64_t handle = 0;  // unique per object, so duplicate ids stay apart
    CJXXMLParser document;     // the description, addressed by path
    ObjectDescription description;
    Picture bitmap;                  // "bitmap" objects: their pixels
    std::uint64_t bitmapSerial = 0;  // names the pixels of `bitmap`: new with each load
    KeptDraws keptDraws;             // this object's picture as drawn in the last frames
    Picture composed;                // the last composition (without invisible children)
    Picture presented;               // the last picture presented into a window
    // What a window's picture is drawn into: the one presented the frame before, whose memory
    // the next frame reuses, and the composition with invisible children when the window shows
    // them.
    Picture nextPresented;
    Picture windowComposition;
    bool hasComposed = false;  // "video" objects: the latest frame a graph delivered
    int streamWidth = 0;       // "video" objects: the size of the last stream, 0 before any
    int streamHeight = 0;
    bool streaming = false;  // between the stream's start and end
    LPARAM state = 0;        // as its notices tell the host (object_events.h)
    bool hasPresented = false;
    std::uint64_t composedFrame = 0;
    // Scenes: names the content of `composed` in the process, new with each composition.
    // Encoders: the serial of the composition `composed` copies (0: a picture with none).
    std::uint64_t composedSerial = 0;
    // Scenes: EngineState::changes when `composed` was composed, and whether it shows a picture
    // that changes by itself (a capture, a window's last picture) or builds on its last canvas.
    std::uint64_t composedChanges = 0;
    bool composedLive = false;
    // The part of `composed` its last composition drew, over the composition named
    // `composedOver` (0: over none, the whole drawn).
    PixelRect composedArea;
    std::uint64_t composedOver = 0;
    // A scene's composition scaled to its window's size, and the serial of the composition it
    // shows (0: none).
    Picture windowPicture;
    std::uint64_t windowSerial = 0;
    // Sources: EngineState::changes when their latest frame came, and the frame before it,
    // whose memory takes the next one (a new block each frame would be a new one to page in).
    std::uint64_t frameChange = 0;
    Picture spareFrame;
    bool composing = false;  // on the composition walk now: a second visit is a cycle
    bool cycleReported = false;
    bool watched = false;  // its statistics were read: composed every frame from then on
    std::int64_t frames = 0;
    std::int64_t framesPresent = 0;
    std::u16string optionText;                                // "opt"
    std::map<std::u16string, std::u16string> childRegisters;  // "objectpsregs:" + child name
    std::set<std::u16string> reportedShaders;  // unknown shader names already journaled
    // Host objects held for the host. Released only outside the engine mutex.
    std::map<std::u16string, ComPtr<IUnknown>> attachments;
    std::map<std::u16string, ComPtr<IUnknown>> objectProperties;
    ComPtr<IUnknown> companion;
};

// Hashes ids and views of them alike, so that a look-up by view makes no key.
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view id) const {
        return std::hash<std::u16string_view>()(id);
    }
};

struct EngineState {
    std::mutex lock;
    CallJournal journal;
    ScriptedFailures failures;

    // Newest last. Looked up while composing every frame.
    std::unordered_map<std::u16string, std::vector<ObjectData*>, IdHash, std::equal_to<>>
        objectsById;
    std::map<std::uint64_t, ObjectData*> objectsByHandle;
    std::uint64_t nextHandle = 1;
    std::uint64_t frameNumber = 0;
    // Counts the changes of anything a composition draws from: objects made, renamed or gone,
    // descriptions, children and registers written, frames delivered, counters first watched.
    // A scene composed at the same count, from nothing that changes by itself, would be
    // composed the same again, so its last composition is taken as it is.
    std::uint64_t changes = 0;
    // The count at the last change other than a source's new frame. While a scene's last
    // composition is newer, only the places of the new frames need drawing again.
    std::uint64_t layoutChanges = 0;
    void Changed() { layoutChanges = ++changes; }
    void FrameShown(ObjectData& source) { source.frameChange = ++changes; }

    // Simulated device and adapter.
    bool initialized = false;
    HRESULT deviceLoss = S_OK;  // the loss code RenderFrame answers until ResetDevice
    std::u16string errorText;
    // Looked up by view: some are set every frame, and a key made for each look-up would allocate.
    std::map<std::u16string, LONG, std::less<>> intProperties{{u"swgfx", 1}, {u"texfilter", 0}};
    std::map<std::u16string, std::u16string> textProperties{{u"msaacaps", u""}};
    std::map<std::u16string, LONGLONG> int64Properties;
    std::map<std::u16string, std::pair<LONG, LONG>> pairProperties;
    REFERENCE_TIME framePeriod = 0;
    REFERENCE_TIME lastDue = 0;
    bool compositionFrozen = false;
    // The compositor's scratch rows for post-processing shaders, kept for their memory.
    std::vector<float> shaderColumnsU;
    std::vector<float> shaderColumnsV;

    // The newest live object with this id, or null.
    ObjectData* Find(std::u16string_view id) const;
    void Add(ObjectData* object);
    void Remove(ObjectData* object);
    // Re-files an object whose id changed from `oldId`.
    void Rename(ObjectData* object, const std::u16string& oldId);
};

// Unique in the process, not only in one engine: whoever keeps what it made of a picture by
// this number cannot mistake another engine's picture for it.
std::uint64_t NextPictureSerial();

// Where every render engine object and engine registers itself while alive.
LiveObjectRegistry& RenderLiveObjects();

std::string JournalText(std::u16string_view text);
// A text argument as the journal shows it: empty for none.
std::string JournalArgument(const WCHAR* text);

}  // namespace haldor::render
