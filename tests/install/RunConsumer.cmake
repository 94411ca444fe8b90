# Builds the consumer project in consumer/ against this build of DragResize, as a host
# would, and runs what it built. cmake -P with:
#   MODE        package: install BUILD_DIR into a fresh prefix, then use it through
#               find_package and through pkg-config;
#               subproject: add the source tree with add_subdirectory;
#               example: install BUILD_DIR into a fresh prefix and build the example
#               host and designer (examples/) each on its own against it
#   WORK_DIR    scratch folder, emptied first
#   BUILD_DIR   this build (package) / SOURCE_DIR the source tree (both modes)
#   CONFIG, GENERATOR, CXX, CXX_FLAGS, LINKER_FLAGS   as the build was configured
#   VERSION     the version the installed package and its pkg-config files must carry
#   TOOLCHAIN   (cross builds) the toolchain file the consumer is configured with too
#   EMULATOR    (cross builds) the command the built programs run under, its words
#               separated by |
cmake_minimum_required(VERSION 3.21)

foreach(var MODE WORK_DIR SOURCE_DIR GENERATOR CXX)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "RunConsumer.cmake: -D${var}=... is required")
  endif()
endforeach()
if(NOT CONFIG)
  set(CONFIG Debug)
endif()

# Runs a command; any failure ends the test with the command's output.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message(STATUS "${what}")
  if(what MATCHES "^run ")
    message("${out}")
  endif()
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${what} failed (${rc}):\n  ${shown}\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" emulator "${EMULATOR}")
if(TOOLCHAIN)
  set(toolchain_args --toolchain ${TOOLCHAIN})
  # A program built here and the real-window backend's check and pkg-config module.
  set(backend win32)
else()
  set(toolchain_args "")
  set(backend sdl)
endif()

# Configures and builds the project in SOURCE_DIR/<project> into dir.
function(configure_and_build_project project dir)
  run("configure ${project} in ${dir}"
    ${CMAKE_COMMAND} -S ${SOURCE_DIR}/${project} -B ${dir} -G ${GENERATOR} ${toolchain_args}
      -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${ARGN})
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  run("build ${project}" ${CMAKE_COMMAND} --build ${dir} --config ${CONFIG} --parallel ${jobs})
endfunction()

function(configure_and_build dir)
  configure_and_build_project(tests/install/consumer ${dir} ${ARGN})
endfunction()

function(find_program_in dir name out_var)
  file(GLOB_RECURSE found ${dir}/${name} ${dir}/${name}.exe)
  list(FILTER found EXCLUDE REGEX "/CMakeFiles/")
  if(NOT found)
    message(FATAL_ERROR "${name} was not built in ${dir}")
  endif()
  list(GET found 0 program)
  set(${out_var} ${program} PARENT_SCOPE)
endfunction()

function(run_checks dir)
  find_program_in(${dir} host_check host_check)
  run("run host_check" ${emulator} ${host_check})
  if(backend STREQUAL "win32")
    find_program_in(${dir} win32_check win32_check)
    run("run win32_check (a native window)" ${emulator} ${win32_check})
  else()
    find_program_in(${dir} sdl_check sdl_check)
    run("run sdl_check (SDL dummy driver)" ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ${sdl_check})
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

if(MODE STREQUAL "subproject")
  configure_and_build(${WORK_DIR}/build -DDRAGRESIZE_SOURCE_DIR=${SOURCE_DIR})
  run_checks(${WORK_DIR}/build)
  return()
endif()
if(NOT MODE STREQUAL "package" AND NOT MODE STREQUAL "example")
  message(FATAL_ERROR "RunConsumer.cmake: MODE is package, subproject or example, not '${MODE}'")
endif()
if(NOT BUILD_DIR)
  message(FATAL_ERROR "RunConsumer.cmake: -DBUILD_DIR=... is required for MODE=${MODE}")
endif()

set(prefix ${WORK_DIR}/prefix)
run("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})

if(MODE STREQUAL "example")
  # The example host and the designer as programs of their own: their own projects,
  # DragResize found in the prefix. They open real windows, so they are only built
  # here; tests/e2e runs them.
  configure_and_build_project(examples/host ${WORK_DIR}/host -DCMAKE_PREFIX_PATH=${prefix})
  find_program_in(${WORK_DIR}/host DragResizeHost host_program)
  message(STATUS "built ${host_program}")
  configure_and_build_project(examples/designer ${WORK_DIR}/designer -DCMAKE_PREFIX_PATH=${prefix})
  find_program_in(${WORK_DIR}/designer DragResizeDesigner designer_program)
  message(STATUS "built ${designer_program}")
  return()
endif()

# The installed files must stand on their own: nothing may point back into the trees
# they came from.
file(GLOB_RECURSE metadata ${prefix}/*.cmake ${prefix}/*.pc)
foreach(file IN LISTS metadata)
  file(READ ${file} text)
  foreach(tree ${SOURCE_DIR} ${BUILD_DIR})
    string(FIND "${text}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} refers to ${tree}")
    endif()
  endforeach()
endforeach()

# The package and the pkg-config modules carry the three-part version.
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "the package version '${VERSION}' is not of three parts")
endif()
function(check_package_version)
  file(GLOB_RECURSE version_file ${prefix}/DragResizeConfigVersion.cmake)
  if(NOT version_file)
    message(FATAL_ERROR "no DragResizeConfigVersion.cmake under ${prefix}")
  endif()
  set(PACKAGE_FIND_VERSION ${VERSION})
  include(${version_file})
  if(NOT PACKAGE_VERSION STREQUAL VERSION OR NOT PACKAGE_VERSION_EXACT)
    message(FATAL_ERROR "${version_file} says version ${PACKAGE_VERSION}, not ${VERSION}")
  endif()
endfunction()
check_package_version()

# Through find_package.
configure_and_build(${WORK_DIR}/cmake -DCMAKE_PREFIX_PATH=${prefix})
run_checks(${WORK_DIR}/cmake)

# Through pkg-config, with the compiler called directly.
file(GLOB_RECURSE pc_file ${prefix}/dragresize.pc)
if(NOT pc_file)
  message(FATAL_ERROR "no dragresize.pc under ${prefix}")
endif()
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
if(DEFINED ENV{PKG_CONFIG_PATH} AND NOT "$ENV{PKG_CONFIG_PATH}" STREQUAL "")
  set(ENV{PKG_CONFIG_PATH} "${pc_dir}:$ENV{PKG_CONFIG_PATH}")
else()
  set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
endif()
find_program(PKG_CONFIG_EXECUTABLE NAMES pkg-config pkgconf REQUIRED)
foreach(module dragresize dragresize-${backend})
  run("pkg-config --modversion ${module}" ${PKG_CONFIG_EXECUTABLE} --modversion ${module})
  string(STRIP "${run_output}" module_version)
  if(NOT module_version STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config says ${module} is version ${module_version}, not ${VERSION}")
  endif()
endforeach()
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
if(backend STREQUAL "win32")
  set(backend_source Win32Check.cpp)
else()
  set(backend_source SdlCheck.cpp)
endif()
foreach(check host_check:dragresize:HostCheck.cpp ${backend}_check:dragresize-${backend}:${backend_source})
  string(REPLACE ":" ";" check "${check}")
  list(GET check 0 program)
  list(GET check 1 module)
  list(GET check 2 source)
  run("pkg-config ${module}" ${PKG_CONFIG_EXECUTABLE} --cflags --libs ${module})
  string(STRIP "${run_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(exe ${WORK_DIR}/pkgconfig/${program})
  file(MAKE_DIRECTORY ${WORK_DIR}/pkgconfig)
  run("compile ${program} with pkg-config ${module}"
    ${CXX} -std=c++20 ${cxx_flags} ${SOURCE_DIR}/tests/install/consumer/${source} -o ${exe}
      ${linker_flags} ${flags})
endforeach()
run_checks(${WORK_DIR}/pkgconfig)
