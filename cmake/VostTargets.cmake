# Helpers shared by every library, test and fuzz folder.

set(VOST_ENGINE_INCLUDE ${CMAKE_SOURCE_DIR}/engine/src)

# A folder's sources compiled a few at a time in one translation unit: the headers, the
# inline code of the standard library and GoogleTest, and their sanitizer instrumentation
# are then compiled once per batch instead of once per file. The test build uses it; the
# release and fuzz builds compile every file on its own, so each stays self-contained.
option(VOST_UNITY "Compile each folder's sources in batches" OFF)
set(VOST_UNITY_BATCH 8 CACHE STRING "Sources per batch with VOST_UNITY")
# A test suite of more tests than this runs as several ctest entries, so no one entry
# holds up a parallel run (0: one entry per suite).
set(VOST_TEST_SHARD_SIZE 24 CACHE STRING "Most tests of one suite in one ctest entry")
# Sources that cannot share a translation unit with their neighbours (paths from the top).
set(VOST_UNITY_ALONE "")

# The linker of the LLVM project, when present, links the large sanitized programs in a
# fraction of the time and memory of the default one.
option(VOST_LLD "Link with lld when it is installed" ON)
if(VOST_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    find_program(VOST_LLD_PROGRAM ld.lld)
    if(VOST_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# vost_file_local_names(<source> <out-var>)
# The names a source defines at file scope (the column-0 definitions of its helpers,
# types, constants and macros): two sources that both define one cannot share a batch.
# Out-of-class member definitions and uses of macros are not counted.
function(vost_file_local_names src out)
    set(usings "")
    file(READ ${src} text)
    # List separators and brackets would split or join the lines; none of them is part of a name.
    string(REPLACE ";" "(" text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REGEX MATCHALL "\n[A-Za-z_#][^\n]*" lines "\n${text}")
    set(names "")
    foreach(line IN LISTS lines)
        string(SUBSTRING "${line}" 1 -1 line)
        set(name "")
        if(line MATCHES "^#[ ]*define[ ]+([A-Za-z_][A-Za-z0-9_]*)")
            set(name ${CMAKE_MATCH_1})
        elseif(line MATCHES "^using[ ]+namespace[ ]+([A-Za-z_][A-Za-z0-9_:]*)")
            list(APPEND usings ${CMAKE_MATCH_1})
        elseif(line MATCHES "^using[ ]+[A-Za-z0-9_:]*::([A-Za-z_][A-Za-z0-9_]*)")
            set(name ${CMAKE_MATCH_1})
        elseif(line MATCHES "^(struct|class|union|enum|enum class|enum struct|using)[ ]+([A-Za-z_][A-Za-z0-9_]*)")
            set(name ${CMAKE_MATCH_2})
        elseif(NOT line MATCHES "^(namespace|template|typedef|return|using|#|public|private|protected)")
            string(REGEX MATCH "^[^(={]*" head "${line}")
            # A lone word before the bracket is a macro's use (TEST_F(...)), not a definition.
            if(NOT head MATCHES "::[ ]*[A-Za-z_][A-Za-z0-9_]*[ ]*$" AND NOT head MATCHES "operator"
                AND head MATCHES "[^ ][ *&]+([A-Za-z_][A-Za-z0-9_]*)[ ]*$")
                set(name ${CMAKE_MATCH_1})
            endif()
        endif()
        # (Compared as text: a name such as N is false to a plain if().)
        if(NOT name STREQUAL "" AND NOT name STREQUAL "main")
            list(APPEND names ${name})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
    set(${out}_usings ${usings} PARENT_SCOPE)
endfunction()

# vost_used_names(<source> <usings> <out-var>)
# The names a source reaches through its using-directives, as "<namespace>::<name>":
# those the headers beside it declare in one of those namespaces. A neighbour's
# helper of the same name would hide or clash with them in a shared batch.
function(vost_used_names src usings out)
    set(used "")
    if(usings)
        get_filename_component(dir ${src} DIRECTORY)
        file(GLOB headers ${dir}/*.h)
        foreach(header ${headers})
            file(STRINGS ${header} declared REGEX "^namespace[ ]+[A-Za-z_]")
            foreach(ns ${usings})
                if(declared MATCHES "namespace[ ]+${ns}($|[ ;])")
                    vost_file_local_names(${header} names)
                    foreach(name ${names})
                        list(APPEND used "${ns}::${name}")
                    endforeach()
                endif()
            endforeach()
        endforeach()
    endif()
    set(${out} ${used} PARENT_SCOPE)
endfunction()

# vost_unity_sources(<target> <out-var> <sources>...)
# With VOST_UNITY, the batch files that stand in for <sources>: each source goes, in
# order, to the first batch that has room and holds no source defining one of its
# file-local names. Sources are included by their path from the top, so every clone
# compiles the same text. The sources stay listed, uncompiled, for editors.
# Without VOST_UNITY, <sources>.
function(vost_unity_sources target out)
    set(srcs ${ARGN})
    if(NOT VOST_UNITY)
        set(${out} ${srcs} PARENT_SCOPE)
        return()
    endif()
    set(result "")
    set(batched "")
    set(batches 0)
    foreach(src ${srcs})
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        if(rel MATCHES "^[.][.]/" OR NOT src MATCHES "[.]cpp$" OR rel IN_LIST VOST_UNITY_ALONE)
            list(APPEND result ${src})
            continue()
        endif()
        # A source's own names (defined) and those it reaches through using-directives
        # (used: qualified, and bare): it fits a batch where no defined name meets a
        # defined or used one, and no used name comes from two namespaces.
        vost_file_local_names(${src} defined)
        vost_used_names(${src} "${defined_usings}" used)
        set(bare "")
        foreach(name ${used})
            string(REGEX REPLACE "^.*::" "" name ${name})
            list(APPEND bare ${name})
        endforeach()
        set(chosen -1)
        set(index 0)
        while(index LESS batches AND chosen EQUAL -1)
            list(LENGTH batch_files_${index} size)
            set(fits TRUE)
            if(NOT size LESS VOST_UNITY_BATCH)
                set(fits FALSE)
            endif()
            foreach(name IN LISTS defined)
                if(fits AND (name IN_LIST batch_defined_${index} OR name IN_LIST batch_bare_${index}))
                    set(fits FALSE)
                endif()
            endforeach()
            foreach(name IN LISTS bare)
                if(fits AND name IN_LIST batch_defined_${index})
                    set(fits FALSE)
                endif()
            endforeach()
            foreach(qualified IN LISTS used)
                string(REGEX REPLACE "^.*::" "" name ${qualified})
                if(fits AND name IN_LIST batch_bare_${index} AND NOT qualified IN_LIST batch_used_${index})
                    set(fits FALSE)
                endif()
            endforeach()
            if(fits)
                set(chosen ${index})
            endif()
            math(EXPR index "${index} + 1")
        endwhile()
        if(chosen EQUAL -1)
            set(chosen ${batches})
            foreach(part files defined used bare)
                set(batch_${part}_${chosen} "")
            endforeach()
            math(EXPR batches "${batches} + 1")
        endif()
        list(APPEND batch_files_${chosen} ${rel})
        list(APPEND batch_defined_${chosen} ${defined})
        list(APPEND batch_used_${chosen} ${used})
        list(APPEND batch_bare_${chosen} ${bare})
        list(APPEND batched ${src})
    endforeach()
    set(index 0)
    while(index LESS batches)
        set(text "// Generated by vost_unity_sources: sources of ${target}.\n")
        foreach(rel IN LISTS batch_files_${index})
            string(APPEND text "#include \"${rel}\"\n")
        endforeach()
        set(unity_file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
        # Written only when its text changes, so a configure run rebuilds nothing.
        file(CONFIGURE OUTPUT ${unity_file} CONTENT "${text}" @ONLY)
        set_source_files_properties(${unity_file} PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR})
        list(APPEND result ${unity_file})
        math(EXPR index "${index} + 1")
    endwhile()
    # Batches of an earlier configuration that are no longer made.
    file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_*.cpp)
    list(REMOVE_ITEM stale ${result})
    if(stale)
        file(REMOVE ${stale})
    endif()
    if(batched)
        set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND result ${batched})
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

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
        vost_unity_sources(${name} srcs ${srcs})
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

# vost_test_support()
# The objects every test program links once: its main (tests/TestMain.cpp) and the
# sanitizers' leak suppressions, built a single time for all of them.
function(vost_test_support)
    if(NOT TARGET vost_sanitizer_defaults)
        # An object library: nothing refers to the suppressions, so an archive would drop them.
        add_library(vost_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
    endif()
    if(VOST_TESTS AND NOT TARGET vost_test_main)
        add_library(vost_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
        target_link_libraries(vost_test_main PUBLIC GTest::gtest)
        target_compile_definitions(vost_test_main PRIVATE VOST_TEST_USER_ROOT="${CMAKE_BINARY_DIR}/test-user-root")
    endif()
endfunction()

# vost_test(<name> [DEPS <targets>...] [SOURCES <extra>...])
# One test program per folder of tests/, made of every .cpp in it. Its main
# (tests/TestMain.cpp) sets the tests' environment, so ctest needs none.
# ctest runs it as one entry per test suite, "<name>.<Suite>" (a suite of many tests
# as several entries "<name>.<Suite>-<i>of<n>"), listed after each link by
# cmake/VostTestShards.cmake: one sanitized start-up per suite, not per test.
function(vost_test name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND srcs ${ARG_SOURCES})
    if(NOT srcs)
        return()
    endif()
    vost_test_support()
    vost_unity_sources(${name} srcs ${srcs})
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vost_test_main vost_sanitizer_defaults
        GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE VOST_TEST_USER_ROOT="${CMAKE_BINARY_DIR}/test-user-root")

    set(listed ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DNAME=${name} -DOUT=${listed}
            -DSHARD_SIZE=${VOST_TEST_SHARD_SIZE} -P ${CMAKE_SOURCE_DIR}/cmake/VostTestShards.cmake
        BYPRODUCTS ${listed}
        VERBATIM)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(CONFIGURE OUTPUT ${include_file} CONTENT
"if(EXISTS \"${listed}\")
    include(\"${listed}\")
else()
    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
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
# With VOST_FUZZ the target is a libFuzzer program of its own. Otherwise every target's
# entry is renamed and linked into one program, fuzz_replay, that replays a target's
# seed corpus ("fuzz_replay <name> <corpus>"), and ctest runs that replay per target
# as "fuzz_replay.<name>".
function(vost_fuzz name)
    cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
    if(NOT ARG_CORPUS)
        set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    endif()
    if(VOST_FUZZ)
        add_executable(${name} ${ARG_SOURCE})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS})
        return()
    endif()
    get_filename_component(source ${ARG_SOURCE} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    string(MAKE_C_IDENTIFIER "VostReplay_${name}" entry)
    set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/replay/${name}.cpp)
    file(CONFIGURE OUTPUT ${wrapper} CONTENT
"// Generated by vost_fuzz: the entry of ${name} under a name of its own.
#define LLVMFuzzerTestOneInput ${entry}
#include \"${rel}\"
" @ONLY)
    set_source_files_properties(${wrapper} PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR})
    if(NOT TARGET fuzz_replay)
        vost_test_support()
        add_executable(fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp
            ${CMAKE_CURRENT_BINARY_DIR}/replay/ReplayTargets.cpp)
        target_include_directories(fuzz_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(fuzz_replay PRIVATE vost_sanitizer_defaults)
        # The table of entries is written once every target is known.
        cmake_language(DEFER CALL vost_fuzz_replay_table)
    endif()
    target_sources(fuzz_replay PRIVATE ${wrapper})
    target_link_libraries(fuzz_replay PRIVATE ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY VOST_FUZZ_REPLAYS "${name}")
    if(VOST_TESTS)
        add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay ${name} ${ARG_CORPUS})
        set_tests_properties(fuzz_replay.${name} PROPERTIES
            ENVIRONMENT "VOST_PLATFORM=null;VOST_USER_ROOT=${CMAKE_BINARY_DIR}/test-user-root" TIMEOUT 300)
    endif()
endfunction()

# The replay program's table: every target's renamed entry by its name.
function(vost_fuzz_replay_table)
    get_property(names GLOBAL PROPERTY VOST_FUZZ_REPLAYS)
    set(declarations "")
    set(rows "")
    foreach(name ${names})
        string(MAKE_C_IDENTIFIER "VostReplay_${name}" entry)
        string(APPEND declarations "extern \"C\" int ${entry}(const uint8_t* data, size_t size);\n")
        string(APPEND rows "    {\"${name}\", ${entry}},\n")
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/replay/ReplayTargets.cpp CONTENT
"// Generated by vost_fuzz: the targets fuzz_replay knows.
#include \"ReplayTargets.h\"

${declarations}
const ReplayTarget kReplayTargets[] = {
${rows}};
const size_t kReplayTargetCount = sizeof(kReplayTargets) / sizeof(kReplayTargets[0]);
" @ONLY)
endfunction()
