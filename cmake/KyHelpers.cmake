# ky_layer_library(NAME DIR [SHARED]) builds every .cpp below DIR into one
# library; a layer with no sources yet is an interface target, so later work
# only adds files and never has to touch this list.
function(ky_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${srcs} PARENT_SCOPE)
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
