# quill_library(<name> <folder> [DEPENDS libs...])
# One static library per folder of the layout; its sources are every .cpp in the folder
# (not its sub-folders), so adding a file needs no edit here. A folder without sources yet
# gives an interface library with the same dependencies.

set(QUILL_CXX_FLAGS -ffp-contract=off -Wall -Wextra -Wno-unused-parameter)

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
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QUILL_CXX_FLAGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} quill_juce)
endfunction()

# quill_test(<name> <folder> DEPENDS libs...)
# One GoogleTest executable for a test folder; every test case becomes a CTest test.
function(quill_test name folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${QUILL_CXX_FLAGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} quill_test_support)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
