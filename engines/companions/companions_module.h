// What the small companion objects share: one journal of every call (the object is the
// companion's kind, such as "CameraConsumers"), failures scripted by operation and kind, the
// answers tests choose, and the registry of live companion objects. Tests reach these through
// companions_testing.h.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"

namespace haldor::companions {

LiveObjectRegistry& LiveObjects();
CallJournal& Journal();
ScriptedFailures& Failures();

// The answers tests choose; read as a copy.
struct CompanionAnswers {
    // The running-games XML a test chose; none: the list of the simulated games connected now.
    std::optional<std::u16string> runningGamesXml;
    // No noise-suppression hardware exists here.
    HRESULT noiseSuppressionSupport = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    bool captureCardCreatable = true;
    // No capture box is attached unless a test attaches one.
    bool captureBoxCreatable = false;
    bool cameraConsumersCreatable = true;
    // DeckLink device texts by capture-device display name.
    std::map<std::u16string, std::u16string> deckLinkDeviceTexts;
};
CompanionAnswers Answers();
void SetAnswers(const CompanionAnswers& answers);

// Records one call of a companion and answers `result`.
HRESULT Journaled(const char* kind, const char* operation, std::string arguments, HRESULT result);
// The failure scripted for this operation of this kind of companion, already journaled; S_OK
// when none is.
HRESULT ScriptedFailure(const char* kind, const char* operation, const std::string& arguments);

}  // namespace haldor::companions
