# Install and export rules: `cmake --install` lays out
#   include/DragResize/platform/...  include/DragResize/components/...
#   lib/libdragresize_platform.a, lib/libdragresize_platform_headless.a,
#   lib/libdragresize_components.a (lib/libdragresize_platform_sdl.a, or on Windows
#   lib/libdragresize_platform_win32.a)
#   lib/cmake/DragResize/   DragResizeConfig.cmake, its version file and the exported targets
#   lib/pkgconfig/          dragresize.pc (dragresize-sdl.pc or dragresize-win32.pc)
#   share/DragResize/fonts.conf
# so that a host writes find_package(DragResize CONFIG REQUIRED) and links
# DragResize::components, or asks pkg-config for dragresize.
#
# Included from the top-level CMakeLists after the library targets exist. As a
# subproject (add_subdirectory) nothing is installed unless DRAGRESIZE_INSTALL is on.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

option(DRAGRESIZE_INSTALL "Generate the install and export rules" ${PROJECT_IS_TOP_LEVEL})

# The headers use C++20; a consumer that links the targets compiles in it too.
foreach(target platform platform_headless components)
  target_compile_features(${target} PUBLIC cxx_std_20)
endforeach()

# Library files carry the project's prefix: a bare libplatform.a in a shared lib/ folder
# would collide with other packages.
set(_dragresize_targets platform platform_headless components)
foreach(backend platform_sdl platform_win32)
  if(TARGET ${backend})
    list(APPEND _dragresize_targets ${backend})
  endif()
endforeach()
foreach(target IN LISTS _dragresize_targets)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME dragresize_${target})
endforeach()

if(NOT DRAGRESIZE_INSTALL)
  return()
endif()

set(DRAGRESIZE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/DragResize
    CACHE STRING "Where the package's CMake config goes, relative to the prefix")
set(DRAGRESIZE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/DragResize)

install(TARGETS ${_dragresize_targets}
  EXPORT DragResizeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)

# Headers keep their source paths, so "platform/Controls.h" resolves the same way in the
# tree and installed. The SDL backend's X11 helper is private to its sources.
foreach(dir platform components platform/backends/headless)
  file(GLOB _dragresize_headers ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  # Internal headers (*_p.h) stay with the sources that share them.
  list(FILTER _dragresize_headers EXCLUDE REGEX "_p\\.h$")
  install(FILES ${_dragresize_headers}
    DESTINATION ${DRAGRESIZE_INSTALL_INCLUDEDIR}/${dir} COMPONENT Development)
endforeach()
if(TARGET platform_sdl)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/backends/sdl/SdlBackend.h
    DESTINATION ${DRAGRESIZE_INSTALL_INCLUDEDIR}/platform/backends/sdl COMPONENT Development)
endif()
if(TARGET platform_win32)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/backends/win32/Win32Backend.h
    DESTINATION ${DRAGRESIZE_INSTALL_INCLUDEDIR}/platform/backends/win32 COMPONENT Development)
endif()

# The font aliases the library carries built in, for installing system-wide or per user.
install(FILES ${PROJECT_SOURCE_DIR}/platform/fonts/fonts.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/DragResize COMPONENT Development)

install(EXPORT DragResizeTargets
  NAMESPACE DragResize::
  DESTINATION ${DRAGRESIZE_INSTALL_CMAKEDIR}
  COMPONENT Development)

# The config finds the libraries' own dependencies again through pkg-config, under the
# same imported-target names the build used (PkgConfig::CAIRO ...), which the exported
# link interfaces name.
if(TARGET platform_sdl)
  set(DRAGRESIZE_HAS_SDL TRUE)
else()
  set(DRAGRESIZE_HAS_SDL FALSE)
endif()
# Windows links no Cairo or Pango; elsewhere the text is Pango's over Cairo, with the
# canvas's own spans too (DRAGRESIZE_OWN_RASTER).
if(WIN32)
  set(DRAGRESIZE_HAS_CAIRO FALSE)
else()
  set(DRAGRESIZE_HAS_CAIRO TRUE)
endif()
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/DragResizeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/DragResizeConfig.cmake
  INSTALL_DESTINATION ${DRAGRESIZE_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/DragResizeConfigVersion.cmake
  VERSION ${DRAGRESIZE_PACKAGE_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/DragResizeConfig.cmake
  ${PROJECT_BINARY_DIR}/DragResizeConfigVersion.cmake
  DESTINATION ${DRAGRESIZE_INSTALL_CMAKEDIR}
  COMPONENT Development)

# pkg-config: the libraries are static, so their dependencies go in Requires, not
# Requires.private, for a plain `pkg-config --libs` to link.
function(_dragresize_pc_file name)
  # Relocatable where the layout allows: paths are relative to the .pc file's own place,
  # so `cmake --install --prefix` anywhere gives a working file.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
  else()
    file(RELATIVE_PATH up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(PC_PREFIX "\${pcfiledir}/${up}")
    set(PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  endif()
  if(IS_ABSOLUTE "${DRAGRESIZE_INSTALL_INCLUDEDIR}")
    set(PC_INCLUDEDIR "${DRAGRESIZE_INSTALL_INCLUDEDIR}")
  else()
    set(PC_INCLUDEDIR "\${prefix}/${DRAGRESIZE_INSTALL_INCLUDEDIR}")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.pc.in ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endfunction()
# What the core needs beside itself: Cairo and Pango, or on Windows GDI for the text.
if(DRAGRESIZE_HAS_CAIRO)
  set(PC_REQUIRES "Requires: cairo pangocairo fontconfig")
else()
  set(PC_REQUIRES "")
endif()
if(WIN32)
  set(PC_SYSTEM_LIBS " -lgdi32")
else()
  set(PC_SYSTEM_LIBS "")
endif()
# The canvas's build shows in its headers (PaintContext.h); on Windows they know it.
if(DRAGRESIZE_OWN_RASTER AND NOT WIN32)
  set(PC_CFLAGS " -DDRAGRESIZE_OWN_RASTER")
else()
  set(PC_CFLAGS "")
endif()
_dragresize_pc_file(dragresize)
if(TARGET platform_sdl)
  _dragresize_pc_file(dragresize-sdl)
endif()
if(TARGET platform_win32)
  _dragresize_pc_file(dragresize-win32)
endif()
