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

# haldor_engine_interface(NAME HEADERS ... DEPS ...)
# The headers through which the host and other engines reach an engine, as an interface target
# of their own: linking it gives the declarations, not the engine. The headers are also the ones
# the layer check lets other layers include.
function(haldor_engine_interface name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(header ${ARG_HEADERS})
    set_property(GLOBAL APPEND PROPERTY HALDOR_ENGINE_INTERFACES ${folder}/${header})
  endforeach()
endfunction()

# haldor_unoptimised_test_code(TARGET)
# In the sanitizer build, test code itself is compiled without optimisation: it is half of what
# the build compiles, optimising it cost nearly half of its compile time, and the code under test
# (the libraries) stays optimised, so the tests run about as fast.
function(haldor_unoptimised_test_code target)
  if(HALDOR_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# haldor_test(NAME SOURCES ... DEPS ... [SHARDS n])
# A GoogleTest executable, built only when tests are on. CTest runs it as one process per shard
# (SHARDS, default 1): starting a process per test case cost more than most cases take. A failure
# still names its test case in the output.
function(haldor_test name)
  if(NOT HALDOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  haldor_unoptimised_test_code(${name})
  if(TARGET haldor_test_pch)
    target_precompile_headers(${name} REUSE_FROM haldor_test_pch)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(test_name ${name})
    if(ARG_SHARDS GREATER 1)
      set(test_name ${name}.${index})
    endif()
    add_test(NAME ${test_name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      LABELS unit)
  endforeach()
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

# haldor_control_dialog_icons(OUT_VAR)
# The resource triples of the control dialog's icons (devices/resources), for the one
# haldor_embed_resources call of the program and of each test that makes the dialog.
function(haldor_control_dialog_icons out_var)
  set(icons "")
  foreach(id 134 135 136 137 138 139 140 141 142 143 144 145 147 156 157 163 164 165 166 167)
    list(APPEND icons 3 ${id} ${PROJECT_SOURCE_DIR}/devices/resources/control_icon_${id}.png)
  endforeach()
  set(${out_var} ${icons} PARENT_SCOPE)
endfunction()

# haldor_watermark_pictures(OUT_VAR)
# The resource triples of the program's five watermark pictures (outputs/resources), as the
# watermark filter loads them, for the one haldor_embed_resources call of the program and of each
# test that makes the filter.
function(haldor_watermark_pictures out_var)
  set(pictures "")
  foreach(id 158 159 160 161 162)
    list(APPEND pictures PNG ${id} ${PROJECT_SOURCE_DIR}/outputs/resources/watermark_${id}.png)
  endforeach()
  set(${out_var} ${pictures} PARENT_SCOPE)
endfunction()
