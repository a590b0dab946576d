# Libraries for the WebAssembly build. The header-only ones come from the system's own include
# folder (only their folders, never the C library's headers); Bullet's collision library and SQLite
# are compiled here from the sources scripts/web unpacks under QB_WEB_DEPS.
enable_language(C)  # SQLite and stb
set(QB_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "Sources scripts/web unpacked")

set(_qb_headers "${CMAKE_BINARY_DIR}/web-include")
foreach(dir fmt glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(MAKE_DIRECTORY "${_qb_headers}")
  file(CREATE_LINK "/usr/include/${dir}" "${_qb_headers}/${dir}" SYMBOLIC)
endforeach()

function(qb_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE "${_qb_headers}" ${ARGN})
endfunction()
qb_header_library(glm::glm)
qb_header_library(nlohmann_json::nlohmann_json)
qb_header_library(CLI11::CLI11)
# The stb pieces the GL code uses, compiled once here as Debian's libstb does on the desktop.
file(WRITE "${CMAKE_BINARY_DIR}/web-stb.c" [=[
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
]=])
add_library(qb_web_stb STATIC "${CMAKE_BINARY_DIR}/web-stb.c")
target_include_directories(qb_web_stb SYSTEM PUBLIC "${_qb_headers}/stb")
target_compile_options(qb_web_stb PRIVATE -w)
set_target_properties(qb_web_stb PROPERTIES UNITY_BUILD OFF)
qb_header_library(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
# The build is single-threaded (see platform/web); the target stays so CMake files need no case.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(_qb_bullet "${QB_WEB_DEPS}/bullet/src")
set(_qb_sqlite "${QB_WEB_DEPS}/sqlite")
if(NOT EXISTS "${_qb_bullet}/btBulletCollisionCommon.h" OR NOT EXISTS "${_qb_sqlite}/sqlite3.c")
  message(FATAL_ERROR "Bullet or SQLite sources are missing under ${QB_WEB_DEPS}: run scripts/web")
endif()

# Bullet's own one-file builds of the two libraries: two compiler runs instead of a hundred,
# which is most of the difference on two cores.
add_library(qb_web_bullet STATIC "${_qb_bullet}/btBulletCollisionAll.cpp" "${_qb_bullet}/btLinearMathAll.cpp")
target_include_directories(qb_web_bullet SYSTEM PUBLIC "${_qb_bullet}")
target_compile_options(qb_web_bullet PRIVATE -w)
# Already one file per library; joined they would clash.
set_target_properties(qb_web_bullet PROPERTIES UNITY_BUILD OFF)
set(BULLET_INCLUDE_DIRS "${_qb_bullet}")
set(BULLET_LIBRARIES qb_web_bullet)
set(Bullet_FOUND TRUE)

add_library(qb_web_sqlite STATIC "${_qb_sqlite}/sqlite3.c")
set_target_properties(qb_web_sqlite PROPERTIES UNITY_BUILD OFF)
target_include_directories(qb_web_sqlite SYSTEM PUBLIC "${_qb_sqlite}")
# No threads, no extension loading; the settings store runs it in exclusive locking mode, so its
# write-ahead log needs no shared memory.
target_compile_definitions(qb_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_LOCKING_MODE=1)
target_compile_options(qb_web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS qb_web_sqlite)
