# Checks the ctest entries cmake/VostTestShards.cmake writes for a test list:
# one entry per suite with its filter, no entry for disabled suites or tests,
# parameter comments ignored, a suite past the shard size split into shares, and
# with a group size neighbouring small suites gathered into one entry.
#   cmake -DROOT=<repository> -DWORK=<scratch folder> -P CheckTestShards.cmake
cmake_minimum_required(VERSION 3.25)
set(out ${WORK}/shards.cmake)
file(REMOVE ${out})
execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${ROOT}/tests/build/FakeTestList.sh -DNAME=prog
        -DOUT=${out} -DSHARD_SIZE=2 -P ${ROOT}/cmake/VostTestShards.cmake
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "VostTestShards.cmake failed: ${errors}")
endif()

set(entries "")
function(add_test name program filter)
    set_property(GLOBAL APPEND PROPERTY entries "${name}")
    set_property(GLOBAL PROPERTY "filter_${name}" "${filter}")
endfunction()
function(set_tests_properties name)
    cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;TIMEOUT;COST;LABELS" "ENVIRONMENT" ${ARGN})
    set_property(GLOBAL PROPERTY "cost_${name}" "${ARG_COST}")
    set_property(GLOBAL PROPERTY "env_${name}" "${ARG_ENVIRONMENT}")
endfunction()
include(${out})

get_property(entries GLOBAL PROPERTY entries)
set(expected "prog.Alpha;prog.Values/Gamma;prog.Typed/0;prog.Big-1of3;prog.Big-2of3;prog.Big-3of3")
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "entries\n  ${entries}\nexpected\n  ${expected}")
endif()

# entry | filter | cost | environment
set(cases
    "prog.Alpha|--gtest_filter=Alpha.*|2|"
    "prog.Values/Gamma|--gtest_filter=Values/Gamma.*|2|"
    "prog.Typed/0|--gtest_filter=Typed/0.*|1|"
    "prog.Big-1of3|--gtest_filter=Big.*|2|GTEST_TOTAL_SHARDS=3,GTEST_SHARD_INDEX=0"
    "prog.Big-2of3|--gtest_filter=Big.*|2|GTEST_TOTAL_SHARDS=3,GTEST_SHARD_INDEX=1"
    "prog.Big-3of3|--gtest_filter=Big.*|1|GTEST_TOTAL_SHARDS=3,GTEST_SHARD_INDEX=2")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 filter)
    list(GET fields 2 cost)
    list(LENGTH fields n)
    set(environment "")
    if(n GREATER 3)
        list(GET fields 3 environment)
        string(REPLACE "," ";" environment "${environment}")
    endif()
    get_property(got_filter GLOBAL PROPERTY "filter_${name}")
    get_property(got_cost GLOBAL PROPERTY "cost_${name}")
    get_property(got_env GLOBAL PROPERTY "env_${name}")
    if(NOT got_filter STREQUAL filter OR NOT got_cost STREQUAL cost OR NOT got_env STREQUAL environment)
        message(FATAL_ERROR "${name}: filter '${got_filter}' cost '${got_cost}' environment '${got_env}', "
            "expected '${filter}' '${cost}' '${environment}'")
    endif()
endforeach()

# Grouped: small neighbours share an entry until it holds GROUP_SIZE tests; a
# large suite ends the group before it and keeps its own shares.
set(grouped ${WORK}/grouped.cmake)
file(REMOVE ${grouped})
execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${ROOT}/tests/build/FakeTestList.sh -DNAME=prog
        -DOUT=${grouped} -DSHARD_SIZE=2 -DGROUP_SIZE=4 -P ${ROOT}/cmake/VostTestShards.cmake
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "VostTestShards.cmake failed with a group size: ${errors}")
endif()
set_property(GLOBAL PROPERTY entries "")
include(${grouped})
get_property(grouped_entries GLOBAL PROPERTY entries)
set(expected "prog.Alpha..Values/Gamma;prog.Typed/0;prog.Big-1of3;prog.Big-2of3;prog.Big-3of3")
if(NOT grouped_entries STREQUAL expected)
    message(FATAL_ERROR "grouped entries\n  ${grouped_entries}\nexpected\n  ${expected}")
endif()
foreach(case "prog.Alpha..Values/Gamma|--gtest_filter=Alpha.*:Values/Gamma.*|4" "prog.Typed/0|--gtest_filter=Typed/0.*|1")
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 filter)
    list(GET fields 2 cost)
    get_property(got_filter GLOBAL PROPERTY "filter_${name}")
    get_property(got_cost GLOBAL PROPERTY "cost_${name}")
    if(NOT got_filter STREQUAL filter OR NOT got_cost STREQUAL cost)
        message(FATAL_ERROR "${name}: filter '${got_filter}' cost '${got_cost}', expected '${filter}' '${cost}'")
    endif()
endforeach()
message(STATUS "test shards: ${entries}; grouped: ${grouped_entries}")
