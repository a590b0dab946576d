cmake_policy(SET CMP0057 NEW)  # IN_LIST
# Fails when a file of the framework, the shell or the game includes code of a layer it may
# not reach (the engine layer has its own check, check_platform_layers.cmake).
#   cmake -DSOURCE_DIR=<source> -P check_code_layers.cmake
# The game's shared pieces sit below its subsystems, so they include none of them.
set(allowed_framework "platform;framework")
set(allowed_shell "platform;framework;shell")
set(allowed_game_common "platform;framework;shell;game/common")
set(allowed_game "platform;framework;shell;game/common;game")

function(layer_of relative out)
  if(relative MATCHES "^game/common/")
    set(${out} "game/common" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" folder "${relative}")
    set(${out} "${folder}" PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
foreach(folder framework shell game)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
    layer_of("${relative}" layer)
    string(REPLACE "/" "_" key "${layer}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([^\"]+)\"" match "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target MATCHES "^(platform|framework|shell|game|app|tests|bench)/")
        continue()  # a library's header
      endif()
      layer_of("${target}" included)
      if(NOT included IN_LIST allowed_${key})
        list(JOIN allowed_${key} ", " reach)
        list(APPEND problems "${relative} includes ${target}: ${layer}/ may reach only ${reach}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that go up a layer:\n  ${text}")
endif()
