// What a source holds of the dialog's sources mix: a use of its own mix object (by engine id) or
// of a process's captured sound, never both. Moving to a new use adds it before the old one is
// let go, so a process or object shared with the old use is never dropped and made again.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CZorvicAudioEngineSourcesMix;

class AudioSystemLink {
public:
    AudioSystemLink() = default;
    ~AudioSystemLink() { Release(); }
    AudioSystemLink(const AudioSystemLink&) = delete;
    AudioSystemLink& operator=(const AudioSystemLink&) = delete;

    // E_FAIL without a sources mix; the addition's failure keeps the old use.
    HRESULT AttachObject(CZorvicAudioEngineSourcesMix* sourcesMix, const CString& objectId);
    HRESULT AttachProcessId(CZorvicAudioEngineSourcesMix* sourcesMix, DWORD processId);
    // Lets go of the use held, if any.
    void Release();

    const CString& ObjectId() const { return m_objectId; }
    DWORD ProcessId() const { return m_processId; }

private:
    ComPtr<CZorvicAudioEngineSourcesMix> m_sourcesMix;
    CString m_objectId;
    DWORD m_processId = 0;
};
