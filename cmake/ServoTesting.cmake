# Both functions below take SOURCES for every platform, LINUX_SOURCES for what needs Linux (FIFOs,
# signals, the XDG folders, sysfs) and WINDOWS_SOURCES for what needs Windows; a test left without
# sources on this platform is not built.
macro(servo_platform_sources)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINUX_SOURCES;WINDOWS_SOURCES;LIBS" ${ARGN})
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND ARG_SOURCES ${ARG_LINUX_SOURCES})
  elseif(WIN32)
    list(APPEND ARG_SOURCES ${ARG_WINDOWS_SOURCES})
  endif()
endmacro()

# servo_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable registered as one CTest test, run headless.
function(servo_add_gtest name)
  servo_platform_sources(${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SERVO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TIMEOUT 300)
endfunction()

# servo_add_qtest(<name> SOURCES <files...> LIBS <targets...>)
# A QtTest executable (widgets), run under the offscreen platform (under Wine, which hides QT_*
# variables, Qt's windows platform); left out of a build without the window.
function(servo_add_qtest name)
  servo_platform_sources(${ARGN})
  if(NOT SERVO_BUILD_WINDOW OR NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SERVO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TIMEOUT 300)
endfunction()
