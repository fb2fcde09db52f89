# The WebAssembly build (configured with emcmake; `make web` drives it). Emscripten brings libc,
# libc++, WebGL 2, OpenAL and the HTML5 interfaces; the header-only libraries come from the same
# Debian packages the desktop build uses, each folder exposed on its own so that the machine's C
# headers never mix with emscripten's. Bullet is Debian's source of the desktop's version, compiled
# with emscripten by scripts/web-bullet (TT_WEB_BULLET_DIR is its install folder).
set(TT_WEB_DEPS_DIR "${PROJECT_BINARY_DIR}/web-deps")
file(MAKE_DIRECTORY "${TT_WEB_DEPS_DIR}/include" "${TT_WEB_DEPS_DIR}/pkgconfig")
foreach(folder glm nlohmann fmt)
    if(NOT EXISTS "/usr/include/${folder}")
        message(FATAL_ERROR "web build: /usr/include/${folder} is missing; run scripts/install-deps")
    endif()
    if(NOT EXISTS "${TT_WEB_DEPS_DIR}/include/${folder}")
        file(CREATE_LINK "/usr/include/${folder}" "${TT_WEB_DEPS_DIR}/include/${folder}" SYMBOLIC)
    endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${TT_WEB_DEPS_DIR}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${TT_WEB_DEPS_DIR}/include")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${TT_WEB_DEPS_DIR}/include")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)

# pkg-config answers for the areas that ask it: stb's headers (its implementation is compiled into
# the page, see engine/platform/web), and GLES/EGL, which emscripten provides itself.
file(WRITE "${TT_WEB_DEPS_DIR}/pkgconfig/stb.pc"
     "Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -isystem /usr/include/stb\nLibs:\n")
file(WRITE "${TT_WEB_DEPS_DIR}/pkgconfig/glesv2.pc" "Name: glesv2\nDescription: WebGL 2\nVersion: 3.0\nCflags:\nLibs:\n")
file(WRITE "${TT_WEB_DEPS_DIR}/pkgconfig/egl.pc" "Name: egl\nDescription: emscripten EGL\nVersion: 1.4\nCflags:\nLibs:\n")
set(ENV{PKG_CONFIG_LIBDIR} "${TT_WEB_DEPS_DIR}/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# OpenAL is one of emscripten's built-in JavaScript libraries: the imported library is empty.
set(TT_WEB_EMPTY_LIB "${TT_WEB_DEPS_DIR}/libempty.a")
if(NOT EXISTS "${TT_WEB_EMPTY_LIB}")
    execute_process(COMMAND "${CMAKE_AR}" rcs "${TT_WEB_EMPTY_LIB}" RESULT_VARIABLE ar_result)
    if(NOT ar_result EQUAL 0)
        message(FATAL_ERROR "web build: cannot make an empty archive with ${CMAKE_AR}")
    endif()
endif()
set(OPENAL_LIBRARY "${TT_WEB_EMPTY_LIB}" CACHE FILEPATH "" FORCE)
set(OPENAL_INCLUDE_DIR "${EMSCRIPTEN_SYSROOT}/include/AL" CACHE PATH "" FORCE)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)

if(NOT TT_WEB_BULLET_DIR OR NOT EXISTS "${TT_WEB_BULLET_DIR}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "web build: TT_WEB_BULLET_DIR must name the folder scripts/web-bullet installed")
endif()
set(BULLET_INCLUDE_DIR "${TT_WEB_BULLET_DIR}/include" CACHE PATH "" FORCE)
set(BULLET_DYNAMICS_LIBRARY "${TT_WEB_BULLET_DIR}/lib/libBulletDynamics.a" CACHE FILEPATH "" FORCE)
set(BULLET_COLLISION_LIBRARY "${TT_WEB_BULLET_DIR}/lib/libBulletCollision.a" CACHE FILEPATH "" FORCE)
set(BULLET_MATH_LIBRARY "${TT_WEB_BULLET_DIR}/lib/libLinearMath.a" CACHE FILEPATH "" FORCE)
set(BULLET_SOFTBODY_LIBRARY "${TT_WEB_EMPTY_LIB}" CACHE FILEPATH "" FORCE)

# The page reads its content from the packed file system.
set(TT_CONTENT_DIR "/content")
set(TT_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(TT_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# The game catches exceptions (bad JSON in saved and authored files): real C++ exceptions, not aborts.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Standard headers this emscripten's libc++ lacks.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web-compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
