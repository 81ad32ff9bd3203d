# quill_library(<name> <folder> [DEPENDS libs...])
# One static library per folder of the layout; its sources are every .cpp in the folder
# (not its sub-folders), so adding a file needs no edit here. A folder without sources yet
# gives an interface library with the same dependencies.

set(QUILL_CXX_FLAGS -ffp-contract=off -Wall -Wextra -Wno-unused-parameter)
# Sources of a library or a test folder are compiled a batch at a time: most of the build
# time goes into parsing the same framework headers, once per batch instead of once per file.
set(QUILL_UNITY_BATCH 8 CACHE STRING "Files compiled together in one unit (0: all of a target, 1: one each)")

function(quill_library name folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} quill_juce)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILL_UNITY_BATCH})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QUILL_CXX_FLAGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} quill_juce)
endfunction()

# quill_test(<name> <folder> [SEPARATE_UNITS] DEPENDS libs...)
# One GoogleTest executable for a test folder; every test case becomes a CTest test.
# SEPARATE_UNITS compiles each file on its own (for code whose C headers define macros).
function(quill_test name folder)
    cmake_parse_arguments(ARG "SEPARATE_UNITS" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    if(NOT ARG_SEPARATE_UNITS)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILL_UNITY_BATCH})
        # A fixture in a file's anonymous namespace is fine; inside a batch the compiler
        # takes the file for a header and warns about every test derived from it.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    target_compile_options(${name} PRIVATE ${QUILL_CXX_FLAGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} quill_test_support)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
