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

# One test executable per folder below tests/<deliverable>/, registered with CTest, linked with the
# given libraries; an area named in QV_TEST_LINK_<deliverable>_<area> links those libraries instead
# (the static variants, for tests that reach a library's internals). Leaves the list of its targets
# in QV_<DELIVERABLE>_TEST_TARGETS.
function(qv_add_test_areas deliverable)
  set(area_targets)
  file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${deliverable}/*")
  foreach(area_dir IN LISTS areas)
    if(NOT IS_DIRECTORY "${area_dir}")
      continue()
    endif()
    get_filename_component(area "${area_dir}" NAME)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${area_dir}/*.cpp" "${area_dir}/*.h")
    if(NOT test_sources)
      continue()
    endif()
    set(target "test_${deliverable}_${area}")
    add_executable(${target} ${test_sources})
    list(APPEND area_targets ${target})
    # Tests may declare listener objects with slots.
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    set(libraries ${ARGN})
    if(DEFINED QV_TEST_LINK_${deliverable}_${area})
      set(libraries ${QV_TEST_LINK_${deliverable}_${area}})
    endif()
    target_link_libraries(${target} PRIVATE ${libraries} GTest::gtest GTest::gmock GTest::gtest_main Qt5::Core Qt5::Test)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support")
    add_test(NAME ${deliverable}.${area} COMMAND ${target})
    set_tests_properties(${deliverable}.${area} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0"
      TIMEOUT 900)
  endforeach()
  string(TOUPPER "${deliverable}" upper)
  set(QV_${upper}_TEST_TARGETS ${area_targets} PARENT_SCOPE)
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
