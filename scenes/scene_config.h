// The scene: a named collection of placed items. This header holds what the item and source
// objects need of it; its persisted fields and its exchange come with the presentation file.
//
// Ownership. Scenes, items and sources form one tree of counted references:
//
//   scene --counted--> item --counted--> source --counted--> nested scene --> item --> ...
//     ^                 |
//     +-- not counted --+   (the item's scene)
//
// - A scene holds a counted reference to each of its items (`items`).
// - An item holds a counted reference to the source it shows (items/video_item.h) and a plain
//   pointer to the scene that holds it; the scene clears that pointer in the items it still
//   holds when it goes.
// - A source holds a counted reference to its nested scene for its whole life
//   (sources/video_source.h); a group source shows it, other kinds keep it empty.
// - Owners (the main dialog) are never counted: the dialog outlives the model it owns.
//
// So releasing the presentation's scenes frees the whole tree, groups at any depth included. A
// nested scene must never hold, at any depth, an item that shows the source owning that scene:
// the references would form a loop that is never freed.
#pragma once

#include <list>

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

class CHaldorDlg;
class CVideoItem;

class CVideoPlaceConfig : public ComObject<IXMLSerializable> {
public:
    CVideoPlaceConfig() = default;
    ~CVideoPlaceConfig() override;

    // The "placement" element. Reading and writing scenes come with the presentation file;
    // until then nothing is exchanged and the result says so (false).
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CHaldorDlg* owner = nullptr;  // the main dialog the scene belongs to; none for a new scene
    std::list<ComPtr<CVideoItem>> items;  // in list order
};

// Releases what `scene` held and stores a new empty scene there with one reference. S_OK, or
// E_OUTOFMEMORY with `scene` empty.
HRESULT CreateVideoPlaceConfig(ComPtr<CVideoPlaceConfig>& scene);
