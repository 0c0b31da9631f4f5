# Installs the build into PREFIX and plays the tour with the installed game.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

foreach(f bin/tarmac share/tarmac/shell.json share/man/man6/tarmac.6 share/applications/${APP_ID}.desktop
          share/metainfo/${APP_ID}.metainfo.xml share/icons/hicolor/scalable/apps/tarmac.svg
          share/icons/hicolor/256x256/apps/tarmac.png share/icons/hicolor/48x48/apps/tarmac.png)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/${APP_ID}.desktop" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed .desktop file does not validate")
endif()
# Docks match the window (its class is the app id) to the launcher.
file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" wmclass REGEX "^StartupWMClass=")
if(NOT wmclass STREQUAL "StartupWMClass=${APP_ID}")
  message(FATAL_ERROR "the installed .desktop file has \"${wmclass}\", not StartupWMClass=${APP_ID}")
endif()

# Nothing points the game at its data: it finds share/tarmac beside bin/.
set(run "${CMAKE_COMMAND}" -E env --unset=TARMAC_ASSET_DIR --unset=TARMAC_DATA_DIR --unset=DISPLAY
        --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)
execute_process(COMMAND ${run} "${PREFIX}/bin/tarmac" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^tarmac [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "tarmac --version: exit ${rc}, printed \"${out}${err}\"")
endif()
file(MAKE_DIRECTORY "${PREFIX}/data")
execute_process(COMMAND ${run} "${PREFIX}/bin/tarmac" --data-dir "${PREFIX}/data" WORKING_DIRECTORY /
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "script passed" OR "${out}${err}" MATCHES "\\[error\\]")
  message(FATAL_ERROR "the installed game's tour failed (exit ${rc}):\n${out}\n${err}")
endif()
message(STATUS "installed into ${PREFIX}; the tour passed")
file(REMOVE_RECURSE "${PREFIX}")
