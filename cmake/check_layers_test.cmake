# Runs check_layers.cmake on small trees written here: one where every include is allowed, which
# must pass, and one with a wrong include of each kind, which must fail naming each file, line
# and rule.
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(interfaces "engines/render/render_engine.h")

# Writes pairs of (path, text) below `root`. In the texts ' stands for " and | for ;, which a CMake
# list cannot hold.
function(write_tree root)
  file(REMOVE_RECURSE "${root}")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    string(REPLACE "'" "\"" text "${text}")
    string(REPLACE "|" ";" text "${text}")
    file(WRITE "${root}/${path}" "${text}\n")
  endwhile()
endfunction()

function(run_check root result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} "-DENGINE_INTERFACES=${interfaces}"
                          -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# Every include here is allowed.
set(good_tree
  platform/base/types.h "#pragma once"
  platform/base/types_test_support.h "#include 'platform/base/types.h'"
  platform/base/types_test.cpp "#include 'platform/base/types_test_support.h'"
  common/util/text.h "#include 'platform/base/types.h'"
  records/item.h "#include 'common/util/text.h'"
  engines/engine_support/journal.h "#include 'records/item.h'"
  engines/render/render_engine.h "#include 'platform/base/types.h'"
  engines/render/render_object.h "#include 'engines/engine_support/journal.h'"
  engines/render/render_testing.h "#include 'engines/render/render_object.h'"
  engines/audio/audio_object.h "#include 'engines/render/render_engine.h'"
  scenes/scene.h "#include 'engines/render/render_engine.h'\n#include 'items/item.h'"
  items/item.h "#include 'records/item.h'"
  scenes/scene_test.cpp "#include 'engines/render/render_testing.h'"
  bench/scene_bench.cpp "#include 'engines/render/render_object.h'")
write_tree("${WORK}/good" ${good_tree})
run_check("${WORK}/good" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a tree of allowed includes was refused:\n${output}")
endif()

# One wrong include of each kind, each with the message it must give.
set(bad_tree ${good_tree}
  common/util/bad.cpp "#include 'records/item.h'"
  platform/base/bad.cpp "#include 'common/util/text.h'"
  records/bad.cpp "#include 'scenes/scene.h'"
  scenes/bad.cpp "int a = 1| int b = 2|\n#include 'engines/render/render_object.h'"
  engines/audio/bad.cpp "#include 'engines/render/render_object.h'"
  engines/engine_support/bad.cpp "#include 'engines/render/render_engine.h'"
  items/bad.cpp "#include 'platform/base/types_test_support.h'"
  sources/bad.cpp "#include '../records/item.h'")
set(expected
  "common/util/bad.cpp:1: includes records/item.h: common includes platform and common only"
  "platform/base/bad.cpp:1: includes common/util/text.h: platform includes platform only"
  "records/bad.cpp:1: includes scenes/scene.h: records includes platform, common and records only"
  "scenes/bad.cpp:2: includes engines/render/render_object.h: a host folder includes the layers below, the host folders and engines' interface headers only"
  "engines/audio/bad.cpp:1: includes engines/render/render_object.h: an engine includes the layers below"
  "engines/engine_support/bad.cpp:1: includes engines/render/render_engine.h: the engines' shared support includes the layers below and itself only"
  "items/bad.cpp:1: includes platform/base/types_test_support.h: a test-only header is included only from tests"
  "sources/bad.cpp:1: includes ../records/item.h: project headers are included by their path from the repository root"
  "check_layers: 8 include\\(s\\) cross a layer the wrong way")
write_tree("${WORK}/bad" ${bad_tree})
run_check("${WORK}/bad" result output)
if(result EQUAL 0)
  message(FATAL_ERROR "a tree of wrong includes passed:\n${output}")
endif()
foreach(line ${expected})
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the check did not say\n  ${line}\nIt said:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
message("check_layers_test: allowed includes pass, each wrong one is named with its rule")
