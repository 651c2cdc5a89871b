# Builds the content once more into a fresh folder and fails on any difference
# from the content the build itself made (BUILT, the game folder) minutes before.
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${SRC} -DPAL=${PAL} -DPIX=${PIX} -DLOC=${LOC} -DVDD=${VDD} -DVPK=${VPK}
                        -DSFX=${SFX} -DTUNE=${TUNE} -DFONT=${FONT}
                        -DFX=${FX} -DMESH=${MESH} -DMAP=${MAP} -DSWATCH=${SWATCH} -DHEX=${HEX}
                        -DGAME=${OUT}/game -DSTAGE=${OUT}/stage -P ${BUILD}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the content build failed")
endif()
file(GLOB_RECURSE files RELATIVE ${OUT}/game ${OUT}/game/*)
list(LENGTH files count)
foreach(package Engine.vpk HolFore.vpk)
    if(NOT ${package} IN_LIST files)
        message(FATAL_ERROR "the content build made no ${package}: ${files}")
    endif()
endforeach()
foreach(f ${files})
    if(NOT EXISTS ${BUILT}/${f})
        message(FATAL_ERROR "${f} is not in the build's game folder ${BUILT}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/game/${f} ${BUILT}/${f} RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
        message(FATAL_ERROR "${f} differs between two builds")
    endif()
endforeach()
message(STATUS "${count} content files identical")
