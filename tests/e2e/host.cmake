# End-to-end tests of the example host program (examples/host), included from this
# folder's CMakeLists.txt after its harness functions are defined.
if(NOT TARGET DragResizeHost)
  message(STATUS "e2e: no host tests (DragResizeHost is not built)")
  return()
endif()

dragresize_e2e_suite(host host_test.py DragResizeHost)
