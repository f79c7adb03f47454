# Checks that every project include goes the right way between the layers ARCHITECTURE.md draws.
# It reads sources only, so it runs right after configuring:
#
#   cmake -DROOT=<tree> -DENGINE_INTERFACES=<headers> -P cmake/check_layers.cmake
#
# ROOT is the tree to check; ENGINE_INTERFACES lists, relative to it, the headers through which
# other code may reach an engine (each engine's interface target declares its own). Every broken
# rule is printed as "<file>:<line>: includes <header>: <rule>", and the script fails when there
# is one.
#
# The rules:
#   platform          platform only
#   common            platform and common
#   records           platform, common and records
#   engines/engine_support (the engines' shared support): the layers below and itself
#   engines/<engine>  the layers below, the shared support, itself, and other engines' interface
#                     headers only
#   host folders      the layers below, the host folders, and engines' interface headers only
#   bench, fuzz       tools: any layer
# Test code may also include the test hooks ("*_testing.h") and test-only headers of engines it
# reaches. Test-only headers (a file name with the word "test" in it, such as
# "pipe_test_support.h" or "test_watchdog.h") are included only from test code: files whose name
# has that word ("*_test.cpp", "*_test_support.cpp", "ipc_test_peer_main.cpp"), helper programs
# of tests named in TEST_PROGRAMS below, and bench and fuzz.
# Project headers are included by their path from the repository root; a quoted include that
# starts with "." is refused, since it would hide which layer it reaches.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<tree>")
endif()

set(lower_layers platform common records)
# haldorctl, the command-line client, is a program like app/main.cpp and reaches as far.
set(host_folders app control items sources scenes outputs devices htmlui special dialogs haldorctl)
set(tool_folders bench fuzz)
# Helper programs that tests start, whose names do not say "test".
set(TEST_PROGRAMS platform/kernel/mutex_holder_main.cpp app/overlay_pipe_client_main.cpp)

# The first path component, or for engines the first two ("engines/render").
function(layer_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  if(top STREQUAL "engines")
    string(REGEX MATCH "^engines/[^/]+" top "${path}")
  endif()
  set(${out} "${top}" PARENT_SCOPE)
endfunction()

# True when the file name (without folders and extension) has the word "test".
function(is_test_named path out)
  get_filename_component(stem "${path}" NAME_WE)
  if(stem MATCHES "(^|_)test(_|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The reason `file` may not include `header`, or empty when it may.
function(include_violation file header out)
  set(${out} "" PARENT_SCOPE)
  layer_of("${file}" from)
  layer_of("${header}" to)
  is_test_named("${file}" file_is_test)
  if(file IN_LIST TEST_PROGRAMS)
    set(file_is_test TRUE)
  endif()
  if(from IN_LIST tool_folders)
    set(file_is_test TRUE)
  endif()
  is_test_named("${header}" header_is_test_only)
  get_filename_component(header_stem "${header}" NAME_WE)
  set(header_is_hook FALSE)
  if(header_stem MATCHES "_testing$")
    set(header_is_hook TRUE)
  endif()

  if(header_is_test_only AND NOT file_is_test)
    set(${out} "a test-only header is included only from tests" PARENT_SCOPE)
    return()
  endif()
  if(from IN_LIST tool_folders)
    return()
  endif()

  # What the including layer reaches of the layers it may use.
  if(from STREQUAL "platform")
    set(allowed platform)
    set(rule "platform includes platform only")
  elseif(from STREQUAL "common")
    set(allowed platform common)
    set(rule "common includes platform and common only")
  elseif(from STREQUAL "records")
    set(allowed platform common records)
    set(rule "records includes platform, common and records only")
  elseif(from STREQUAL "engines/engine_support")
    set(allowed ${lower_layers} engines/engine_support)
    set(rule "the engines' shared support includes the layers below and itself only")
  elseif(from MATCHES "^engines/")
    set(allowed ${lower_layers} engines/engine_support ${from})
    set(rule "an engine includes the layers below, the engines' shared support, itself and other engines' interface headers only")
  elseif(from IN_LIST host_folders)
    set(allowed ${lower_layers} ${host_folders})
    set(rule "a host folder includes the layers below, the host folders and engines' interface headers only")
  else()
    set(${out} "a file outside the layers includes project headers" PARENT_SCOPE)
    return()
  endif()

  if(to IN_LIST allowed)
    return()
  endif()
  set(reaches_engines FALSE)
  if(from IN_LIST host_folders OR
     (from MATCHES "^engines/" AND NOT from STREQUAL "engines/engine_support"))
    set(reaches_engines TRUE)
  endif()
  if(to MATCHES "^engines/" AND NOT to STREQUAL "engines/engine_support" AND reaches_engines)
    if(header IN_LIST ENGINE_INTERFACES)
      return()
    endif()
    # Tests drive the engines they use through their hooks.
    if(file_is_test AND (header_is_hook OR header_is_test_only))
      return()
    endif()
  endif()
  if(to STREQUAL "engines/engine_support" AND from IN_LIST host_folders AND file_is_test
     AND (header_is_hook OR header_is_test_only))
    return()
  endif()
  set(${out} "${rule}" PARENT_SCOPE)
endfunction()

# The line of `file` on which `text` first stands (only asked for the few lines reported).
function(line_number_of file text out)
  file(READ "${ROOT}/${file}" content)
  string(FIND "${content}" "${text}" offset)
  string(SUBSTRING "${content}" 0 ${offset} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines count)
  math(EXPR number "${count} + 1")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

set(scanned_folders ${lower_layers} engines ${host_folders} ${tool_folders})
set(sources)
foreach(folder ${scanned_folders})
  if(IS_DIRECTORY "${ROOT}/${folder}")
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp"
         "${ROOT}/${folder}/*.inc")
    list(APPEND sources ${found})
  endif()
endforeach()
list(SORT sources)

set(failures 0)
foreach(file ${sources})
  file(STRINGS "${ROOT}/${file}" include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS include_lines)
    string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
    set(header "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(header MATCHES "^\\.")
      set(reason "project headers are included by their path from the repository root")
    elseif(NOT top IN_LIST scanned_folders)
      continue()  # not a project header (a library's or a generated one)
    else()
      include_violation("${file}" "${header}" reason)
    endif()
    if(reason)
      line_number_of("${file}" "${line}" number)
      message("${file}:${number}: includes ${header}: ${reason}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(failures GREATER 0)
  message(FATAL_ERROR "check_layers: ${failures} include(s) cross a layer the wrong way")
endif()
message("check_layers: ${count} files, every include goes the right way")
