// The ids that stand for sources in the state notices of their engine objects.
//
// An engine object echoes the `event\wParam` of its description in every notice it posts to the
// main dialog, possibly after the source is gone: the notice may be queued while the source is
// released. So the value is never the source's address but an id of this registry of live
// sources, and the notice's handler asks FindSourceByEventId, which knows only live sources.
// Ids are 64-bit and never reused, so an old notice cannot name a newer source.
#pragma once

#include <cstdint>

#include "platform/com/com_ptr.h"

class CVideoSource;

using SourceEventId = std::uint64_t;

// The live source with that id, with a new reference; none for an id that never was (0
// included) or whose source is released, or is being destroyed right now on another thread.
ComPtr<CVideoSource> FindSourceByEventId(SourceEventId id);

// A source's entry in the registry, held as a member of the source: it takes a new id when the
// source is made and leaves the registry when the source is destroyed.
class SourceEventRegistration {
public:
    explicit SourceEventRegistration(CVideoSource* source);
    ~SourceEventRegistration();
    SourceEventRegistration(const SourceEventRegistration&) = delete;
    SourceEventRegistration& operator=(const SourceEventRegistration&) = delete;

    SourceEventId Id() const { return m_id; }

private:
    SourceEventId m_id;
};
