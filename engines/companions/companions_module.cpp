#include "engines/companions/companions_module.h"

#include <mutex>

namespace haldor::companions {
namespace {

std::mutex g_answersLock;

CompanionAnswers& StoredAnswers() {
    static CompanionAnswers answers;
    return answers;
}

}  // namespace

LiveObjectRegistry& LiveObjects() {
    static LiveObjectRegistry registry;
    return registry;
}

CallJournal& Journal() {
    static CallJournal journal;
    return journal;
}

ScriptedFailures& Failures() {
    static ScriptedFailures failures;
    return failures;
}

CompanionAnswers Answers() {
    std::lock_guard lock(g_answersLock);
    return StoredAnswers();
}

void SetAnswers(const CompanionAnswers& answers) {
    std::lock_guard lock(g_answersLock);
    StoredAnswers() = answers;
}

HRESULT Journaled(const char* kind, const char* operation, std::string arguments, HRESULT result) {
    Journal().Record(kind, operation, std::move(arguments), result);
    return result;
}

HRESULT ScriptedFailure(const char* kind, const char* operation, const std::string& arguments) {
    HRESULT failure = Failures().Take(operation, kind);
    return FAILED(failure) ? Journaled(kind, operation, arguments, failure) : S_OK;
}

}  // namespace haldor::companions
