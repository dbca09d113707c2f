# Native builds use Debian's packaged GoogleTest; the MinGW cross builds compile it from
# Debian's sources, since no Windows binaries of it are packaged.
if(CMAKE_CROSSCOMPILING)
  set(KALVON_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources for cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${KALVON_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# One CTest entry per test program: under Wine every process start costs a second or more,
# so the programs are not split into one process per test case.
# Every Start is journaled in the user's state folder: a test's journals go to a folder of
# the build instead, never to the real user's.
function(kalvon_keep_state_in_build test)
  set(state ${CMAKE_BINARY_DIR}/test-state)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_STATE_HOME=${state}")
  if(CMAKE_CROSSCOMPILING)
    # Wine maps the root of the Unix file system to drive Z:, and gives a program started
    # from Linux the LOCALAPPDATA of its prefix: the test programs take it from a variable
    # of their own (tests/support/test_state_folder.cpp).
    string(REPLACE "/" "\\" windows_state "Z:${state}")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KALVON_TEST_LOCALAPPDATA=${windows_state}")
  endif()
endfunction()

function(kalvon_add_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  if(WIN32)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_state_folder.cpp)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  kalvon_keep_state_in_build(${name})
  # The Wine runner answers 77 where this machine cannot run the build's programs at all.
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()
