# Helpers shared by every folder's CMakeLists.txt.

set(TIVRA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)

# tivra_library(NAME [DEPS targets...])
# One static library per source folder, built from every .cpp in the folder.
function(tivra_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder that has no code yet: an empty target so that its users link already.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TIVRA_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    TIVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TIVRA_CONTENT_DIR="${TIVRA_CONTENT_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tivra_tests(FOLDER [DEPS targets...])
# One GoogleTest executable per tested folder, every .cpp of tests/FOLDER, labelled FOLDER.
function(tivra_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe tests_${folder})
  add_executable(${exe} ${sources})
  target_compile_options(${exe} PRIVATE ${TIVRA_WARNINGS})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${exe} PRIVATE
    TIVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TIVRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS ${folder}
    DISCOVERY_TIMEOUT 60)
endfunction()
