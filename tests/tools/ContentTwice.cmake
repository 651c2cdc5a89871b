# Builds the content into two fresh folders and fails on any difference.
file(REMOVE_RECURSE ${OUT})
foreach(run a b)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${SRC} -DPAL=${PAL} -DPIX=${PIX} -DLOC=${LOC} -DVDD=${VDD} -DVPK=${VPK}
                            -DSFX=${SFX} -DTUNE=${TUNE} -DFONT=${FONT}
                            -DFX=${FX} -DMESH=${MESH}
                            -DGAME=${OUT}/${run}/game -DSTAGE=${OUT}/${run}/stage -P ${BUILD}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the content build failed")
    endif()
    # Apart in time, so a time stamp would show.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
endforeach()
file(GLOB_RECURSE files RELATIVE ${OUT}/a ${OUT}/a/*)
file(GLOB_RECURSE other RELATIVE ${OUT}/b ${OUT}/b/*)
if(NOT files STREQUAL other)
    message(FATAL_ERROR "the two builds hold different files:\n${files}\n${other}")
endif()
list(LENGTH files count)
if(count LESS 5)
    message(FATAL_ERROR "too few content files: ${files}")
endif()
foreach(f ${files})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/a/${f} ${OUT}/b/${f} RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
        message(FATAL_ERROR "${f} differs between two builds")
    endif()
endforeach()
message(STATUS "${count} content files identical")
