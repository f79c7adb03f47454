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
# In the sanitizer builds, test code itself is compiled without optimisation: it is half of what
# the build compiles, optimising it cost nearly half of its compile time, and the code under test
# (the libraries) stays optimised, so the tests run about as fast.
function(haldor_unoptimised_test_code target)
  if(HALDOR_SANITIZE OR HALDOR_TSAN)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# haldor_test(NAME SOURCES ... DEPS ... [SHARDS n] [GROUPS label=filter ...] [COST seconds])
# A GoogleTest executable, built only when tests are on. CTest runs it as one process per shard
# (SHARDS, default 1): starting a process per test case cost more than most cases take. A failure
# still names its test case in the output.
# GROUPS splits a long executable by suite instead: the entry NAME.label runs the cases its
# GoogleTest filter selects and NAME.rest every case no group selects, so CTest runs the groups
# side by side and a case no group names still runs, once. COST, the seconds the executable
# takes, lets CTest start the longest entries first on a fresh clone too, before it has timed
# any; each entry gets an equal share.
function(haldor_test name)
  if(NOT HALDOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS;COST" "SOURCES;DEPS;GROUPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  haldor_unoptimised_test_code(${name})
  if(TARGET haldor_test_pch)
    target_precompile_headers(${name} REUSE_FROM haldor_test_pch)
  endif()
  # Each entry: its name, its filter, the shard count and its shard.
  set(names "")
  set(filters "")
  set(shard_counts "")
  set(shard_indexes "")
  if(ARG_GROUPS)
    if(ARG_SHARDS GREATER 1)
      message(FATAL_ERROR "${name}: GROUPS and SHARDS cannot be combined")
    endif()
    set(grouped "")
    foreach(group ${ARG_GROUPS})
      if(NOT group MATCHES "^([a-z0-9_]+)=(.+)$")
        message(FATAL_ERROR "${name}: a group is label=filter, not \"${group}\"")
      endif()
      list(APPEND names ${name}.${CMAKE_MATCH_1})
      list(APPEND filters "${CMAKE_MATCH_2}")
      string(APPEND grouped ":${CMAKE_MATCH_2}")
    endforeach()
    string(SUBSTRING "${grouped}" 1 -1 grouped)
    list(APPEND names ${name}.rest)
    list(APPEND filters "-${grouped}")
    list(LENGTH names count)
    foreach(group RANGE 1 ${count})
      list(APPEND shard_counts 1)
      list(APPEND shard_indexes 0)
    endforeach()
  elseif(ARG_SHARDS GREATER 1)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      list(APPEND names ${name}.${index})
      list(APPEND filters "*")
      list(APPEND shard_counts ${ARG_SHARDS})
      list(APPEND shard_indexes ${index})
    endforeach()
  else()
    set(names ${name})
    set(filters "*")
    set(shard_counts 1)
    set(shard_indexes 0)
  endif()
  list(LENGTH names count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET names ${index} test_name)
    list(GET filters ${index} filter)
    list(GET shard_counts ${index} shards)
    list(GET shard_indexes ${index} shard)
    add_test(NAME ${test_name} COMMAND ${name} --gtest_brief=1 --gtest_filter=${filter})
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      LABELS unit)
    if(ARG_COST)
      math(EXPR share "${ARG_COST} / ${count}")
      set_tests_properties(${test_name} PROPERTIES COST ${share})
    endif()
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

# haldor_scene_panel_icons(OUT_VAR)
# The resource triples of the scene panel's pictures (dialogs/resources): the icons of its skinned
# buttons, the row images (icons 206 to 210 in the order the source list refers to them) and the
# two cursors of its button drags, for the program and the tests that make the panel.
function(haldor_scene_panel_icons out_var)
  set(icons "")
  foreach(id 170 171 172 173 174 175 176 177 186 195 196 197)
    list(APPEND icons 3 ${id} ${PROJECT_SOURCE_DIR}/dialogs/resources/panel_icon_${id}.png)
  endforeach()
  foreach(id 206 207 208 209 210)
    list(APPEND icons 3 ${id} ${PROJECT_SOURCE_DIR}/dialogs/resources/row_icon_${id}.png)
  endforeach()
  foreach(id 198 199)
    list(APPEND icons 1 ${id} ${PROJECT_SOURCE_DIR}/dialogs/resources/panel_cursor_${id}.png)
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
