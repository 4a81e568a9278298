# One static library per layer. Sources are picked up from the layer's folders so that adding a
# class never means editing build files; the dependencies are written out by hand, because they
# are the layering rules.
#
# Each layer sees only its own headers and those of the layers it depends on: its headers are
# linked into an include tree of its own in the build folder, and only that tree is exported. A
# header of a higher layer is simply not found.
function(umbrascope_layer target)
  cmake_parse_arguments(L "" "" "DIRS;DEPS" ${ARGN})
  umbrascope_header_tree(${target} tree sources ${L_DIRS})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${tree}")
    target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE umbrascope_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${tree}")
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
  umbrascope_record_layer(${target} DIRS ${L_DIRS} DEPS ${L_DEPS})
endfunction()

# Links the headers of `dirs` into an include tree of the target's own (in `tree_var`) and lists
# their sources (in `sources_var`).
function(umbrascope_header_tree target tree_var sources_var)
  set(tree "${CMAKE_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${tree}")
  set(sources)
  foreach(dir ${ARGN})
    # The folder's own headers, one link each: a folder may hold the folders of other layers.
    file(MAKE_DIRECTORY "${tree}/${dir}")
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.h")
    foreach(header ${headers})
      get_filename_component(name "${header}" NAME)
      file(CREATE_LINK "${header}" "${tree}/${dir}/${name}" SYMBOLIC)
    endforeach()
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  set(${tree_var} "${tree}" PARENT_SCOPE)
  set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()

# A module: a shared library of ours that the program opens when it first needs it
# (platform/system/LoadableModule.h), for libraries too costly to load at every start. It sees
# the headers of the `HEADERS_OF` layers but links none of our code, only `DEPS`; it is built
# beside the program and installed under UMBRASCOPE_MODULE_DIR.
function(umbrascope_module target)
  cmake_parse_arguments(M "" "" "DIRS;HEADERS_OF;DEPS" ${ARGN})
  umbrascope_header_tree(${target} tree sources ${M_DIRS})
  add_library(${target} MODULE ${sources})
  # Public, so that a module serving another layer can share a module's headers.
  target_include_directories(${target} PUBLIC "${tree}")
  foreach(layer ${M_HEADERS_OF})
    target_include_directories(${target} PRIVATE
      $<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${M_DEPS} umbrascope_warnings)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}" CXX_VISIBILITY_PRESET hidden)
  install(TARGETS ${target} LIBRARY DESTINATION ${UMBRASCOPE_MODULE_DIR})
  set_property(GLOBAL APPEND PROPERTY UMBRASCOPE_MODULES ${target})
  umbrascope_record_layer(${target} DIRS ${M_DIRS} DEPS ${M_HEADERS_OF})
endfunction()

# Remembers a layer's folders and the layers it may use, for the table the layering test reads.
function(umbrascope_record_layer target)
  cmake_parse_arguments(L "" "" "DIRS;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY UMBRASCOPE_LAYERS ${target})
  set_property(GLOBAL PROPERTY UMBRASCOPE_LAYER_DIRS_${target} ${L_DIRS})
  set(layer_deps)
  foreach(dep ${L_DEPS})
    if(dep MATCHES "^umbrascope_")
      list(APPEND layer_deps ${dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY UMBRASCOPE_LAYER_DEPS_${target} ${layer_deps})
endfunction()

# Writes one line per layer folder: the folder, then every folder it may include from (its own
# layer's and those of every layer below it, directly or not).
function(umbrascope_write_layer_table file)
  get_property(layers GLOBAL PROPERTY UMBRASCOPE_LAYERS)
  set(text "")
  foreach(target ${layers})
    set(reachable ${target})
    set(queue ${target})
    while(queue)
      list(POP_FRONT queue current)
      get_property(deps GLOBAL PROPERTY UMBRASCOPE_LAYER_DEPS_${current})
      foreach(dep ${deps})
        if(NOT dep IN_LIST reachable)
          list(APPEND reachable ${dep})
          list(APPEND queue ${dep})
        endif()
      endforeach()
    endwhile()
    set(allowed)
    foreach(layer ${reachable})
      get_property(dirs GLOBAL PROPERTY UMBRASCOPE_LAYER_DIRS_${layer})
      list(APPEND allowed ${dirs})
    endforeach()
    get_property(own GLOBAL PROPERTY UMBRASCOPE_LAYER_DIRS_${target})
    foreach(dir ${own})
      list(JOIN allowed " " joined)
      string(APPEND text "${dir} ${joined}\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT "${file}" CONTENT "${text}")
endfunction()
