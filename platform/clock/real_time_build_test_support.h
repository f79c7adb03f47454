// Whether this build of the program keeps real time. Under ThreadSanitizer every memory access of
// our code is checked, and a program that composes, mixes and encodes runs several times slower
// than its clock: pictures stand for a while and sound has gaps. Tests of real-time behaviour
// (a tone's level over a stretch, where a beep lies against its flash, when a click is heard)
// take their measures in the form that holds in such a build only where this is false, and run
// every step either way, so that the sanitizer checks the threads they drive. Test code only.
#pragma once

namespace haldor::testing {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kBuildKeepsRealTime = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kBuildKeepsRealTime = false;
#else
inline constexpr bool kBuildKeepsRealTime = true;
#endif
#else
inline constexpr bool kBuildKeepsRealTime = true;
#endif

}  // namespace haldor::testing
