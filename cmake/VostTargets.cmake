# Helpers shared by every library, test and fuzz folder.

set(VOST_ENGINE_INCLUDE ${CMAKE_SOURCE_DIR}/engine/src)

# vost_library(<name> [INCLUDE <dir>] [DEPS <targets>...] [SOURCES <extra>...])
# One static library per folder; sources are the folder's own .cpp files
# (sub-folders such as backends are handed in through SOURCES). INCLUDE is the
# include root its users see (the engine's src/ by default).
function(vost_library name)
    cmake_parse_arguments(ARG "" "INCLUDE" "DEPS;SOURCES" ${ARGN})
    if(NOT ARG_INCLUDE)
        set(ARG_INCLUDE ${VOST_ENGINE_INCLUDE})
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND srcs ${ARG_SOURCES})
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        # Header-only so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# vost_test(<name> [DEPS <targets>...] [SOURCES <extra>...])
# One test program per folder of tests/, made of every .cpp in it. Its main
# (tests/TestMain.cpp) sets the tests' environment, so ctest needs none.
function(vost_test name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND srcs ${ARG_SOURCES})
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp
        ${CMAKE_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE VOST_TEST_USER_ROOT="${CMAKE_BINARY_DIR}/test-user-root")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# vost_test_definitions(<test> <define>)
# The test folder's data/*.xml definitions, built with vdd as content is, into
# the folder's build directory; <define> names that directory for the test.
function(vost_test_definitions test define)
    file(GLOB xmls CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*.xml)
    set(defs_dir ${CMAKE_CURRENT_BINARY_DIR}/defs)
    set(built "")
    foreach(xml ${xmls})
        get_filename_component(stem ${xml} NAME_WE)
        set(out ${defs_dir}/${stem}.vdd)
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${defs_dir}
            COMMAND vdd to-vdd ${xml} ${out}
            DEPENDS ${xml} vdd
            COMMENT "vdd ${stem}.xml")
        list(APPEND built ${out})
    endforeach()
    add_custom_target(${test}_defs DEPENDS ${built})
    if(TARGET ${test})
        add_dependencies(${test} ${test}_defs)
        target_compile_definitions(${test} PRIVATE ${define}="${defs_dir}")
    endif()
endfunction()

# vost_fuzz(<name> SOURCE <file> DEPS <targets>... [CORPUS <dir>])
# With VOST_FUZZ the target is a libFuzzer program; otherwise it is a plain
# program that replays its seed corpus, and ctest runs that replay.
function(vost_fuzz name)
    cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
    if(NOT ARG_CORPUS)
        set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    endif()
    if(VOST_FUZZ)
        add_executable(${name} ${ARG_SOURCE})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(${name} ${ARG_SOURCE} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp
            ${CMAKE_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
        if(VOST_TESTS)
            add_test(NAME fuzz_replay.${name} COMMAND ${name} ${ARG_CORPUS})
            set_tests_properties(fuzz_replay.${name} PROPERTIES
                ENVIRONMENT "VOST_PLATFORM=null;VOST_USER_ROOT=${CMAKE_BINARY_DIR}/test-user-root" TIMEOUT 300)
        endif()
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
