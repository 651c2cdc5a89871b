# "make preview" takes its tools from the release tree when one is configured,
# and from the test tree otherwise; make only prints the steps here (-n).
# Run as: cmake -DMAKEFILE=<Makefile> -DOUT=<scratch folder> -P PreviewTree.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/tools)
file(WRITE ${OUT}/CMakeLists.txt "")
file(WRITE ${OUT}/tools/setup-deps "")

function(preview_steps out)
    execute_process(COMMAND make -n --no-print-directory -f ${MAKEFILE} -C ${OUT} preview JOBS=1
                    OUTPUT_VARIABLE steps ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "make -n preview failed: ${err}")
    endif()
    set(${out} "${steps}" PARENT_SCOPE)
endfunction()

# Only the test tree: it is configured and used.
preview_steps(steps)
if(NOT steps MATCHES "build/test/tools/vpk/vpk extract build/test/game/Engine.vpk")
    message(FATAL_ERROR "without a release tree the test tree's tools are used:\n${steps}")
endif()

# A configured release tree: its tools, and no second tree is configured.
file(MAKE_DIRECTORY ${OUT}/build/release)
file(WRITE ${OUT}/build/release/build.ninja "")
preview_steps(steps)
if(NOT steps MATCHES "cmake --build build/release [^\n]*--target content")
    message(FATAL_ERROR "the release tree's content is not built:\n${steps}")
endif()
if(NOT steps MATCHES "build/release/tools/vpk/vpk extract build/release/game/Engine.vpk")
    message(FATAL_ERROR "the release tree's vpk is not used:\n${steps}")
endif()
if(NOT steps MATCHES "build/release/tools/font/font --sample")
    message(FATAL_ERROR "the release tree's font tool is not used:\n${steps}")
endif()
if(steps MATCHES "build/test")
    message(FATAL_ERROR "a release tree is there, yet the test tree is used:\n${steps}")
endif()
file(REMOVE_RECURSE ${OUT})
