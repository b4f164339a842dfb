# Build helpers shared by every folder.
#
#   pb_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   pb_test(name SOURCES ... [DEPS ...] [GL])                 GoogleTest binary, one CTest entry per test
#   pb_bench(name SOURCES ... [DEPS ...])                     Google Benchmark binary in <build>/benchbin
#   pb_fuzz(name SOURCES ... [DEPS ...])                      libFuzzer binary in <build>/fuzzbin
#   pb_add_subdirectories(dir)                                folder itself when it has a CMakeLists.txt,
#                                                             else every child folder that has one

set(PB_TEST_DATA_DIR ${PROJECT_SOURCE_DIR}/tests/fixtures)

function(pb_add_subdirectories dir)
  set(abs ${PROJECT_SOURCE_DIR}/${dir})
  if(EXISTS ${abs}/CMakeLists.txt)
    add_subdirectory(${abs} ${PROJECT_BINARY_DIR}/${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${abs}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${child})
      pb_add_subdirectories(${rel})
    endif()
  endforeach()
endfunction()

function(pb_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  pb_header_check(${name})
endfunction()

# Every header of the calling folder compiles on its own, with only what its library links: one
# small source per header that includes it and nothing else, in an object library `name_headers`
# built with the tests (so a header that leans on an earlier include fails the build).
# Folders whose headers may still lean on one another (none now); a folder goes here only while its
# headers are being fixed.
set(PB_HEADER_CHECK_PENDING)

function(pb_header_check name)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(checked GLOBAL PROPERTY PB_HEADER_CHECKED_FOLDERS)
  if(NOT PB_TESTS OR folder IN_LIST PB_HEADER_CHECK_PENDING OR folder IN_LIST checked)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY PB_HEADER_CHECKED_FOLDERS ${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT headers)
    return()
  endif()
  set(check ${name}_headers)
  if(NOT TARGET ${check})
    add_library(${check} OBJECT)
    target_link_libraries(${check} PRIVATE ${name})
    if(NOT TARGET header_check)
      add_custom_target(header_check ALL)
    endif()
    add_dependencies(header_check ${check})
  endif()
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source ${PROJECT_BINARY_DIR}/header_check/${stem}.cpp)
    set(old "")
    set(text "#include \"${header}\"\n")
    if(EXISTS ${source})
      file(READ ${source} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${source} "${text}")
    endif()
    target_sources(${check} PRIVATE ${source})
  endforeach()
endfunction()

function(pb_test name)
  cmake_parse_arguments(A "GL" "" "SOURCES;DEPS" ${ARGN})
  set(sources ${A_SOURCES})
  if(A_GL)
    # Offscreen video driver, capped rasteriser threads, and no leak reports from Mesa.
    list(APPEND sources ${PROJECT_SOURCE_DIR}/testing/support/GlTestEnvironment.cpp)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PB_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PB_FIXTURES_DIR="${PB_TEST_DATA_DIR}"
    PB_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

function(pb_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    PB_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PB_FIXTURES_DIR="${PB_TEST_DATA_DIR}"
    PB_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchbin)
endfunction()

function(pb_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS} -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzbin)
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
endfunction()
