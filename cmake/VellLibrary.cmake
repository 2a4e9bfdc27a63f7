# Internal headers shared by the engine libraries (never installed).
add_library(vell_internal INTERFACE)
target_include_directories(vell_internal INTERFACE ${PROJECT_SOURCE_DIR})
add_library(vell_public INTERFACE)
target_include_directories(vell_public INTERFACE ${PROJECT_SOURCE_DIR}/include)

# vell_library(NAME DIR [LIBS ...])
# Compiles every source below DIR once into NAME_objects, which the tests link
# directly (so they reach internal classes), and builds the shared library NAME
# from the same objects.
function(vell_library name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  add_library(${name}_objects OBJECT ${sources})
  target_link_libraries(${name}_objects PUBLIC vell_public vell_internal ${ARG_LIBS})
  target_compile_definitions(${name}_objects PRIVATE VELL_BUILDING_LIBRARY)
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PUBLIC vell_public PRIVATE ${ARG_LIBS})
endfunction()
