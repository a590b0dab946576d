cmake_policy(SET CMP0057 NEW)  # IN_LIST
# Fails when an engine-layer file includes code of a layer it may not reach.
#   cmake -DPLATFORM_DIR=<source>/platform -P check_platform_layers.cmake
# Allowed includes by folder ("core" is platform/ itself and every folder not listed).
set(allowed_core "core")
set(allowed_render "render;core")
set(allowed_ui "ui;render;core")
set(allowed_services "services;core")
# Physics takes rays from the core (platform/ray.h), not from the camera; scene data reads it.
set(allowed_physics "physics;core")
# Scene data names every engine component, so it sits above them all.
set(allowed_scene "scene;physics;ui;render;services;core")
set(checked_folders render ui services physics scene)
set(own_folders render ui services physics sdl web scene)

function(layer_of relative out)
  string(REGEX MATCH "^([^/]+)/" match "${relative}")
  set(folder "${CMAKE_MATCH_1}")
  if(folder AND folder IN_LIST own_folders)
    set(${out} "${folder}" PARENT_SCOPE)
  else()
    set(${out} "core" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files "${PLATFORM_DIR}/*.h" "${PLATFORM_DIR}/*.cpp")
set(problems "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative "${PLATFORM_DIR}" "${file}")
  layer_of("${relative}" layer)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^\"]+)\"" match "${line}")
    set(target "${CMAKE_MATCH_1}")
    if(target MATCHES "^(framework|shell|game|app)/")
      list(APPEND problems "platform/${relative} includes ${target}: the engine layer never includes the layers above it")
    elseif(target MATCHES "^platform/(.+)$" AND (layer STREQUAL "core" OR layer IN_LIST checked_folders))
      layer_of("${CMAKE_MATCH_1}" included)
      if(NOT included IN_LIST allowed_${layer})
        list(APPEND problems "platform/${relative} (${layer}) includes ${target} (${included}), a layer it may not reach")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Engine-layer includes that go up a layer:\n  ${text}")
endif()
