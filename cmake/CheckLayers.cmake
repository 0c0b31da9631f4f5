cmake_minimum_required(VERSION 3.25)
# Fails when a source includes a header of a layer that is not below its own.
# A layer is a folder of src/ (an engine folder counts on its own); it may
# include its own headers and those of lower ranks, never those of its rank
# or above: siblings of one rank know nothing of each other.
# Run as: cmake -DSRC=<repo>/src -P CheckLayers.cmake
# PLANT=<path relative to src>|<include line>[;...] checks as well a source
# that holds only that line, as if it sat at that path (how the check is
# shown to fail).
set(ranks
  engine/core 0
  engine/render 1 engine/physics 1 engine/audio 1 engine/input 1
  engine/ui 2
  engine/tween 3 engine/anim 3 engine/script 3
  platform 4
  content 5
  progress 6
  gameplay 7 garage 7 shell 7
  level 8 workshops 8
  world 9 tools 9
  scenes 10
  app 11)
while(ranks)
  list(POP_FRONT ranks layer rank)
  set("rank_${layer}" ${rank})
endwhile()

# The layer of a path below src/: "engine/<folder>" or the top folder.
function(layer_of path out)
  if(path MATCHES "^engine/([^/]+)/")
    set(${out} "engine/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" top "${path}")
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
function(check_source f includes)
  layer_of("${f}" layer)
  if(NOT DEFINED "rank_${layer}")
    string(APPEND faults "  ${f}: folder \"${layer}\" belongs to no layer\n")
    set(faults "${faults}" PARENT_SCOPE)
    return()
  endif()
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    layer_of("${header}" target)
    if(target STREQUAL layer OR NOT DEFINED "rank_${target}")
      continue()
    endif()
    if(NOT rank_${target} LESS rank_${layer})
      string(APPEND faults "  ${f} includes ${header}: ${layer} may not use ${target}\n")
    endif()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

set(include_regex "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(f IN LISTS sources)
  file(STRINGS "${SRC}/${f}" includes REGEX "${include_regex}")
  check_source("${f}" "${includes}")
endforeach()
foreach(plant IN LISTS PLANT)
  string(REPLACE "|" ";" fields "${plant}")
  list(GET fields 0 f)
  list(GET fields 1 line)
  check_source("${f}" "${line}")
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point up or across the layers:\n${faults}")
endif()
list(LENGTH sources n)
message(STATUS "layers: ${n} sources include only downwards")
