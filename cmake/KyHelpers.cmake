# ky_layer_library(NAME DIR [SHARED]) builds every .cpp below DIR into one
# library; a layer with no sources yet is an interface target, so later work
# only adds files and never has to touch this list.
function(ky_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# ky_library_soname(LIBRARY OUT) sets OUT to the soname of the shared
# LIBRARY (a path), for a library loaded with dlopen at first use.
function(ky_library_soname library out)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed OR NOT headers MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "no soname found in ${library}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# ky_test_suite(NAME DIR LIBS...) makes one GoogleTest executable of every
# .cpp below DIR and registers each test case with CTest.
function(ky_test_suite name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE KY_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name})
endfunction()

# The interface-description compiler runs on the system's Python 3.
find_program(KY_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KY_PYTHON3)
  find_program(KY_PYTHON3 NAMES python3 REQUIRED)
endif()

# ky_idl(TARGET DESCRIPTION) generates, from DESCRIPTION (<Lib>.kyidl), the host
# header <Lib>.h, the server header <Lib>Server.h and <Lib>Server.cpp under
# ${CMAKE_BINARY_DIR}/generated/<folder of the description>, compiles the
# server source into TARGET and makes the custom target <Lib>_idl. Includes
# read like the rest: #include "tests/com/module/KyTestLib.h".
function(ky_idl target desc)
  get_filename_component(desc ${desc} ABSOLUTE)
  get_filename_component(lib ${desc} NAME_WE)
  get_filename_component(dir ${desc} DIRECTORY)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(out ${CMAKE_BINARY_DIR}/generated/${rel})
  set(outputs ${out}/${lib}.h ${out}/${lib}Server.h ${out}/${lib}Server.cpp)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${KY_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/kyidl/kyidl.py generate ${desc} ${out} ${rel}
    DEPENDS ${desc} ${CMAKE_SOURCE_DIR}/tools/kyidl/kyidl.py
    COMMENT "Generating the ${lib} interfaces"
    VERBATIM)
  add_custom_target(${lib}_idl DEPENDS ${outputs})
  target_sources(${target} PRIVATE ${out}/${lib}Server.cpp)
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
  add_dependencies(${target} ${lib}_idl)
endfunction()

# ky_idl_headers(TARGET LIB): TARGET (a host) includes the generated header of LIB.
function(ky_idl_headers target lib)
  add_dependencies(${target} ${lib}_idl)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# ky_com_module(TARGET): TARGET is an in-process server module. Only its
# entry points (KY_COM_EXPORT) are visible, so two modules never bind to each
# other's symbols, and no symbol is made process-unique, so the module can be
# unloaded again (CoFreeUnusedLibraries).
function(ky_com_module target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -fno-gnu-unique)
  target_link_libraries(${target} PRIVATE ky_platform)
endfunction()
