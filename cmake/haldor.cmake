# Shared helpers for the per-folder CMakeLists files.

# haldor_library(NAME SOURCES ... DEPS ...)
# A static library whose headers are included from the repository root.
function(haldor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# haldor_test(NAME SOURCES ... DEPS ...)
# A GoogleTest executable registered with CTest; built only when tests are on.
function(haldor_test name)
  if(NOT HALDOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# haldor_folder_sources(SOURCES_VAR TESTS_VAR)
# Every *.cpp of the calling folder, split into the code (SOURCES_VAR) and its *_test.cpp files
# (TESTS_VAR): for folders whose files all belong to one library and one test executable.
function(haldor_folder_sources sources_var tests_var)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(code ${all})
  set(tests ${all})
  list(FILTER code EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  set(${sources_var} ${code} PARENT_SCOPE)
  set(${tests_var} ${tests} PARENT_SCOPE)
endfunction()
