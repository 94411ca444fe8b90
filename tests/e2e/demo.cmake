# End-to-end tests of the demo program (tests/e2e/demo_*.py), included from this folder's
# CMakeLists.txt after its harness functions and the x11probe helper are defined.
if(NOT TARGET Project1)
  message(STATUS "e2e: no demo tests (Project1 is not built)")
  return()
endif()

# Project1 linked with a form resource that names an event method TForm1 lacks: it has to
# stop with an error before any window opens.
set(DEMO_GOOD_RESOURCE ${PROJECT_SOURCE_DIR}/app/Unit1.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DEMO_GOOD_RESOURCE})
file(READ ${DEMO_GOOD_RESOURCE} demo_resource)
string(REPLACE "\"Button1Click\"" "\"Button1Clicked\"" demo_bad_resource "${demo_resource}")
if(demo_bad_resource STREQUAL demo_resource)
  message(FATAL_ERROR "e2e: app/Unit1.json no longer binds Button1Click; update tests/e2e/demo.cmake")
endif()
set(DEMO_BAD_RESOURCE ${CMAKE_CURRENT_BINARY_DIR}/bad_resource/Unit1.json)
file(WRITE ${DEMO_BAD_RESOURCE}.new "${demo_bad_resource}")
configure_file(${DEMO_BAD_RESOURCE}.new ${DEMO_BAD_RESOURCE} COPYONLY)  # touched only on change
dragresize_embed_resource(DEMO_BAD_RESOURCE_CPP ${DEMO_BAD_RESOURCE} Unit1_json)

add_executable(Project1_bad_resource
  ${PROJECT_SOURCE_DIR}/app/Project1.cpp
  ${PROJECT_SOURCE_DIR}/app/Unit1.cpp
  ${DEMO_BAD_RESOURCE_CPP})
target_include_directories(Project1_bad_resource PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(Project1_bad_resource PRIVATE components platform platform_sdl)

dragresize_e2e_suite(demo demo_test.py Project1)
dragresize_e2e_suite(demo_startup demo_startup.py Project1)
set_property(TEST e2e_demo_startup APPEND PROPERTY
  ENVIRONMENT "DEMO_BAD_RESOURCE_PROGRAM=$<TARGET_FILE:Project1_bad_resource>")
