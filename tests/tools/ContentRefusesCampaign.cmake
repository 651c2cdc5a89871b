# The content step on a tiny data folder whose campaign names a swatch it
# does not define: the build must stop and say where (file:line).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data/engine ${OUT}/data/holfore ${OUT}/data/campaign)
file(WRITE ${OUT}/data/engine/Empty.txt "")
file(WRITE ${OUT}/data/campaign/T_Trial.hdd.xml
"<Root>
  <Campaign ID=\"T\">
    <Maps>
      <Map Name=\"One\">
        <Swatch Name=\"Missing\"/>
      </Map>
    </Maps>
  </Campaign>
</Root>
")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${OUT}/data -DPAL=${PAL} -DPIX=${PIX} -DLOC=${LOC} -DVDD=${VDD} -DVPK=${VPK}
                        -DSFX=${SFX} -DTUNE=${TUNE} -DFONT=${FONT} -DFX=${FX} -DMESH=${MESH} -DMAP=${MAP}
                        -DSWATCH=${SWATCH} -DHEX=${HEX} -DGAME=${OUT}/game -DSTAGE=${OUT}/stage -P ${BUILD}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
    message(FATAL_ERROR "the content step took a campaign that names a missing swatch")
endif()
# CMake wraps the message; the place and the reason are what count.
if(NOT err MATCHES "T_Trial.hdd.xml:5:" OR NOT err MATCHES "names the swatch \"Missing\"")
    message(FATAL_ERROR "the content step failed without naming the line: ${err}")
endif()
if(EXISTS ${OUT}/game/HolFore.vpk)
    message(FATAL_ERROR "the refused campaign was packed all the same")
endif()
message(STATUS "refused: ${err}")
