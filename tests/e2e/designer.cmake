# End-to-end tests of the example designer (examples/designer), included from this
# folder's CMakeLists.txt after its harness functions are defined.
if(NOT TARGET DragResizeDesigner)
  message(STATUS "e2e: no designer tests (DragResizeDesigner is not built)")
  return()
endif()

dragresize_e2e_suite(designer designer_test.py DragResizeDesigner)
