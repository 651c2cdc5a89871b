# Checks how cmake/VostUnity.cmake deals sources into batches: two sources that
# define one name, or that reach one name from two namespaces, or where one defines
# a name the other reaches through a using-directive, never share a batch; others
# fill batches in order up to the batch size.
#   cmake -DROOT=<repository> -P CheckUnityBatches.cmake
cmake_minimum_required(VERSION 3.25)
include(${ROOT}/cmake/VostUnity.cmake)
set(CMAKE_SOURCE_DIR ${ROOT}/tests/build/unity)
set(sources "")
foreach(name A B C D E F G H)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${name}.cpp)
endforeach()

# batch size | batches, "|" between them
set(cases
    "8|A C G|B H|D F|E"
    "2|A C|B G|D F|E H")
set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(POP_FRONT fields VOST_UNITY_BATCH)
    vost_unity_batches(plan ${sources})
    set(got "")
    set(index 0)
    while(index LESS plan_COUNT)
        string(REPLACE ".cpp" "" batch "${plan_${index}}")
        string(REPLACE ";" " " batch "${batch}")
        list(APPEND got "${batch}")
        math(EXPR index "${index} + 1")
    endwhile()
    if(NOT got STREQUAL fields)
        string(APPEND failures "batch size ${VOST_UNITY_BATCH}: ${got}, expected ${fields}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "unity batches as expected")
