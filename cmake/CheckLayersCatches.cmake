cmake_minimum_required(VERSION 3.25)
# Plants one include against the layers at a time and expects the layer check
# to fail naming it. Run as: cmake -DSRC=<repo>/src -P CheckLayersCatches.cmake
set(cases
  # core is the ground
  "engine/core/Planted.cpp|engine/render/Render.h|engine/core may not use engine/render"
  "engine/core/Planted.cpp|engine/input/Input.h|engine/core may not use engine/input"
  # siblings on core know nothing of each other
  "engine/audio/Planted.cpp|engine/render/Render.h|engine/audio may not use engine/render"
  # ui stands on them, script on top
  "engine/input/Planted.h|engine/ui/UI.h|engine/input may not use engine/ui"
  "engine/ui/Planted.cpp|engine/script/ScriptRunner.h|engine/ui may not use engine/script"
  # the engine knows nothing of the game
  "engine/script/Planted.cpp|platform/AdService.h|engine/script may not use platform"
  # level builds on gameplay, never the other way
  "gameplay/Planted.cpp|level/Varn_GameController.h|gameplay may not use level"
  # the world below the scenes, the tools below the scenes' list
  "world/Planted.cpp|scenes/GamePlayScene.h|world may not use scenes"
  "tools/Planted.cpp|scenes/ShellUI.h|tools may not use scenes"
  "world/Planted.cpp|tools/LevelValidator.h|world may not use tools")
set(misses "")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 says)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DSRC=${SRC}" "-DPLANT=${file}|#include \"${header}\""
            -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${file} includes ${header}: ${says}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    string(APPEND misses "  ${file} including ${header} was not caught:\n${err}\n")
  endif()
endforeach()
if(misses)
  message(FATAL_ERROR "The layer check let planted includes through:\n${misses}")
endif()
list(LENGTH cases n)
message(STATUS "layers: all ${n} planted includes caught")
