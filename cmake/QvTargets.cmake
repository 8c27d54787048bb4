# Helpers that let each area add sources and tests without touching the build files.

# Collects the sources of a deliverable: every .cpp below the given folders.
function(qv_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A test executable of the given sources, registered with CTest under the given name and linked with
# the given libraries.
function(qv_add_test_program target test sources libraries)
  add_executable(${target} ${sources})
  # Tests may declare listener objects with slots.
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${libraries} GTest::gtest GTest::gmock GTest::gtest_main Qt5::Core Qt5::Test)
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support")
  # QtTest's headers bring the waits that fail a GoogleTest test when they run out; a folder of its
  # own on the command line, so that no object compiled without it is taken from the compiler cache.
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support/qtestwaits")
  add_test(NAME ${test} COMMAND ${target})
  set_target_properties(${target} PROPERTIES QV_TEST_NAME ${test})
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0"
    TIMEOUT 900)
endfunction()

# The folders of test areas below the folder: those with sources.
function(qv_test_area_folders out parent)
  set(folders)
  file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS "${parent}/*")
  foreach(area_dir IN LISTS areas)
    if(IS_DIRECTORY "${area_dir}")
      file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${area_dir}/*.cpp" "${area_dir}/*.h")
      if(test_sources)
        list(APPEND folders "${area_dir}")
      endif()
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# A test executable of the sources in the area's folder (see qv_add_test_program); the area is the
# folder's name.
function(qv_add_test_area target_prefix test_prefix area_dir libraries)
  get_filename_component(area "${area_dir}" NAME)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${area_dir}/*.cpp" "${area_dir}/*.h")
  qv_add_test_program(${target_prefix}_${area} ${test_prefix}.${area} "${test_sources}" "${libraries}")
endfunction()

# One test executable per folder below tests/<deliverable>/, registered with CTest, linked with the
# given libraries; an area named in QV_TEST_LINK_<deliverable>_<area> links those libraries instead
# (the static variants, for tests that reach a library's internals). Leaves the list of its targets
# in QV_<DELIVERABLE>_TEST_TARGETS.
function(qv_add_test_areas deliverable)
  set(area_targets)
  qv_test_area_folders(areas "${CMAKE_CURRENT_SOURCE_DIR}/${deliverable}")
  foreach(area_dir IN LISTS areas)
    get_filename_component(area "${area_dir}" NAME)
    set(libraries ${ARGN})
    if(DEFINED QV_TEST_LINK_${deliverable}_${area})
      set(libraries ${QV_TEST_LINK_${deliverable}_${area}})
    endif()
    qv_add_test_area(test_${deliverable} ${deliverable} "${area_dir}" "${libraries}")
    list(APPEND area_targets test_${deliverable}_${area})
  endforeach()
  string(TOUPPER "${deliverable}" upper)
  set(QV_${upper}_TEST_TARGETS ${area_targets} PARENT_SCOPE)
endfunction()

# The unit tests of each shipped plug-in: one test executable per folder below
# tests/methods/<plugin>/ (the plug-in's name in lower case), test_<plugin>_<area>, registered with
# CTest as methods.<plugin>.<area>, linked with the plug-in's objects and the data library and never
# with the program; each loads the plug-in from Methods/ of the same build as the host does. An area
# named in QV_METHOD_TEST_PLUGINS_<plugin>_<area> links the objects of the plug-ins listed there
# instead (none for an area that only loads its plug-in), which are built before it too.
# Leaves the list of its targets in QV_METHODS_TEST_TARGETS.
function(qv_add_method_test_areas)
  set(area_targets)
  get_property(plugins GLOBAL PROPERTY QV_SHIPPED_PLUGINS)
  string(TOLOWER "${plugins}" folders)
  # A folder named after no shipped plug-in would hold tests that never run.
  file(GLOB present LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/methods" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/methods/*")
  foreach(folder IN LISTS present)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/methods/${folder}" AND NOT folder IN_LIST folders)
      message(FATAL_ERROR "tests/methods/${folder}/ is named after no shipped plug-in")
    endif()
  endforeach()
  foreach(plugin IN LISTS plugins)
    string(TOLOWER "${plugin}" folder)
    qv_test_area_folders(areas "${CMAKE_CURRENT_SOURCE_DIR}/methods/${folder}")
    foreach(area_dir IN LISTS areas)
      get_filename_component(area "${area_dir}" NAME)
      set(target test_${folder}_${area})
      qv_add_test_area(test_${folder} methods.${folder} "${area_dir}" "Quenderwick;Kestrelon")
      set(linked ${plugin})
      if(DEFINED QV_METHOD_TEST_PLUGINS_${folder}_${area})
        set(linked ${QV_METHOD_TEST_PLUGINS_${folder}_${area}})
      endif()
      if(linked)
        qv_link_small_plugin_objects(${target} ${linked})
      endif()
      add_dependencies(${target} ${plugin} ${linked})
      list(APPEND area_targets ${target})
    endforeach()
  endforeach()
  set(QV_METHODS_TEST_TARGETS ${area_targets} PARENT_SCOPE)
endfunction()

# Exports only what the sources mark with the library's export macro.
function(qv_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Builds a library from an object library: its objects and private links, and the include folders
# its users need; symbols of the header-only libraries used inside stay local. The object library's
# public links are repeated by the caller.
function(qv_link_objects target objects)
  target_link_libraries(${target} PRIVATE ${objects})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/ThirdPartyLocal.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/ThirdPartyLocal.map")
  target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${objects},INTERFACE_INCLUDE_DIRECTORIES>)
  qv_hide_symbols(${target})
endfunction()

# A method plug-in: a module <name>.so in bin/Methods/ of the build tree (or in OUTPUT_DIRECTORY),
# built against the plug-in contract (PluginAPI) and linked with the data library, exporting only what it marks (its extern "C" entry points, with
# Q_DECL_EXPORT). A SHIPPED plug-in is built with the program and checked for what it links.
# qv_add_method_plugin(<name> [SHIPPED] [OUTPUT_DIRECTORY <folder>] <sources>...)
function(qv_add_method_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHIPPED" "OUTPUT_DIRECTORY" "")
  if(NOT arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/Methods")
  endif()
  add_library(${name} MODULE ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE PluginAPI)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}"
    AUTOMOC ON)
  qv_hide_symbols(${name})
  if(arg_SHIPPED)
    set_property(GLOBAL APPEND PROPERTY QV_SHIPPED_PLUGINS ${name})
  endif()
endfunction()
