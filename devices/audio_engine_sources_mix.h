// The dialog's mix of the sources' own sound in the audio engine: the sources take references on
// the engine objects it mixes, and it keeps one capture object per process whose sound is
// mixed. One per main dialog, attached to the audio engine by the initialisation.
#pragma once

#include <map>

#include "engines/audio/audio_engine.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CZorvicAudioEngineSourcesMix : public ComObject<IUnknown> {
public:
    // A process whose sound is captured for the mix, held while a source uses it.
    struct ProcessCapture {
        ULONG count = 0;
        ComPtr<IZorvicAudioObject> object;
    };

    // Makes the mix's id "obj-srcmix-" and a new GUID in braces; a GUID that cannot be made gives
    // its failure in `*result` and leaves the id empty.
    explicit CZorvicAudioEngineSourcesMix(HRESULT* result);

    // The id of the mix object in the audio engine, fixed for the object's life.
    const CString& Id() const { return m_id; }

    // Makes the mix object in `engine` (no custom source) and keeps the engine, once: S_FALSE
    // while an engine is attached already. E_POINTER without an engine; the creation's failure
    // keeps nothing.
    HRESULT AttachEngine(IZorvicAudioEngine* engine);
    // The mix object's description, tagged as the speakers: one child at full level for every
    // object reference (in id order) and every captured process (in process order), then the
    // meters and the name the mix shows. The caller holds the lock.
    HRESULT BuildMixXml(CString& xml) const;

    // A process whose sound a source mixes: the first use makes its capture object ("pid:" and
    // the id) and updates the mix, later ones only count. E_INVALIDARG for 0, S_FALSE without an
    // engine; a failed creation keeps nothing.
    HRESULT AddProcessId(DWORD processId);
    // One use less of a process; the last one drops its capture object and updates the mix.
    // S_OK for a process not in use.
    HRESULT ReleaseProcessId(DWORD processId);
    // A source's mix object by its engine id: the first use updates the mix, later ones only
    // count. E_INVALIDARG for an empty id.
    HRESULT AddObjectRef(const CString& objectId);
    // One use less of the id; the last one updates the mix. S_OK for an id not in use.
    HRESULT RemoveObjectRef(const CString& objectId);
    // Rebuilds the description and updates the mix object; S_FALSE without one.
    HRESULT UpdateMix();

    // Everything below is guarded by the lock.
    CCritSec m_lock;
    ComPtr<IZorvicAudioEngine> m_audioEngine;  // set once, when attached
    ComPtr<IZorvicAudioObject> m_mixObject;    // the mix in the engine
    // Engine object ids of the sources' mix objects, by use count.
    std::map<CString, ULONG> m_objectReferences;
    // Per-process capture objects, by process id.
    std::map<DWORD, ProcessCapture> m_processes;

private:
    CString m_id;
};
