// A library for tests of library loading, built once per answer. Loading it runs its constructor,
// which leaves a mark in the environment, so a test can tell whether any of its code ran.
#include <cstdlib>

namespace {

#define HALDOR_STRINGIFY(x) #x
#define HALDOR_MARK(answer) "HALDOR_TEST_LIBRARY_RAN_" HALDOR_STRINGIFY(answer)

__attribute__((constructor)) void MarkLoaded() {
    setenv(HALDOR_MARK(TEST_LIBRARY_ANSWER), "1", 1);
}

}  // namespace

extern "C" int TestLibraryAnswer() {
    return TEST_LIBRARY_ANSWER;
}
