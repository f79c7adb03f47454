// A library for tests of library loading, built once per answer. Loading it runs its constructor,
// which leaves a mark in the environment, so a test can tell whether any of its code ran.
//
// Its constructor and destructor also tell the test program, when it exports
// "HaldorTestLibraryStarted" and "HaldorTestLibraryStopping" (each taking the answer), so that a
// test can act as a library does that loads or frees others while it starts or stops.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/module/library_version_note.h"

namespace {

#define HALDOR_STRINGIFY(x) #x
#define HALDOR_MARK(answer) "HALDOR_TEST_LIBRARY_RAN_" HALDOR_STRINGIFY(answer)

void TellTestProgram(const char* function) {
    using Told = void (*)(int answer);
    if (auto told = reinterpret_cast<Told>(dlsym(RTLD_DEFAULT, function))) {
        told(TEST_LIBRARY_ANSWER);
    }
}

__attribute__((constructor)) void MarkLoaded() {
    setenv(HALDOR_MARK(TEST_LIBRARY_ANSWER), "1", 1);
    TellTestProgram("HaldorTestLibraryStarted");
}

__attribute__((destructor)) void MarkUnloading() {
    TellTestProgram("HaldorTestLibraryStopping");
}

// Only one of the two carries a version, so that tests see both kinds.
#if TEST_LIBRARY_ANSWER == 42
HALDOR_LIBRARY_VERSION_NOTE("4.2.0.1");
#endif

}  // namespace

extern "C" int TestLibraryAnswer() {
    return TEST_LIBRARY_ANSWER;
}

#undef HALDOR_MARK
#undef HALDOR_STRINGIFY
