# Targets follow the tree: a folder's sources are all the .cc files below it.

function(qx_sources result folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cc)
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The library qx_<folder>, which may use the layers named behind it.
function(qx_layer folder)
  qx_sources(sources ${folder})
  list(TRANSFORM ARGN PREPEND qx_)
  add_library(qx_${folder} STATIC ${sources})
  target_include_directories(qx_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qx_${folder} PUBLIC ${ARGN})
endfunction()

# The installed program bin/<name of the folder>, built on the layers named behind it.
function(qx_program folder)
  cmake_path(GET folder FILENAME name)
  qx_sources(sources ${folder})
  list(TRANSFORM ARGN PREPEND qx_)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  install(TARGETS ${name})
endfunction()
