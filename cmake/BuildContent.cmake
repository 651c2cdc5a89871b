# Builds the content sources of data/ into a game folder. Run as:
#   cmake -DSRC=<data> -DGAME=<game folder> -DSTAGE=<scratch folder>
#         -DPAL=<pal> -DPIX=<pix> -DLOC=<loc> -DVDD=<vdd> -DVPK=<vpk>
#         -DSFX=<sfx> -DTUNE=<tune> -DFONT=<font> -DFX=<fx> -DMESH=<mesh>
#         -DMAP=<map> -DSWATCH=<swatch> -P BuildContent.cmake
# A source's last extension names the tool that builds it and is dropped from
# the output's name: ".palette" (pal), ".pix" (pix), ".loc" (loc),
# ".xml" (vdd), ".font" (font, which writes the ".dds" sheet beside the
# ".uv" glyph file); sound recipes and tunes name their output's kind instead:
# ".sfx" (sfx, to ".wav") and ".tune" (tune, to ".vm2"); an effect source
# ".fx" (fx) names its ".fxo" outputs itself and ".mesh" (mesh) gives ".m3d";
# the include/ folder holds the effects' shared code. A map's text ".map.txt"
# (map) gives ".map", a swatch ".swatch" (swatch) its tile sheet ".bmp" and
# ".col", ".cus", ".ani" (and each map its instance documents); the sheets'
# pix sources lie in a subfolder, which ships nothing itself. Every other file is taken as it stands.
# data/engine/ is packed into "Engine.vpk", data/holfore/ (the game's own
# files) and data/campaign/ (the sample campaign) into "HolFore.vpk"; the
# files directly in data/ go loose beside the program. Each campaign
# document's source is checked against what was built (map --check), and
# every definition source of the game's package must name only sprite sheets,
# story pictures and tunes that the packages hold, before the package is made.
foreach(var SRC GAME STAGE PAL PIX LOC VDD VPK SFX TUNE FONT
        FX MESH MAP SWATCH)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "BuildContent: ${var} not set")
    endif()
endforeach()

function(build_one source out_dir)
    get_filename_component(name ${source} NAME)
    if(name MATCHES "^(.+)\\.palette$")
        set(cmd ${PAL} ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+)\\.pix$")
        set(cmd ${PIX} ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+)\\.loc$")
        set(cmd ${LOC} ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+)\\.font$")
        set(cmd ${FONT} ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+\\.map)\\.txt$")
        set(cmd ${MAP} ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+)\\.swatch$")
        set(cmd ${SWATCH} ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+)\\.xml$")
        set(cmd ${VDD} to-vdd ${source} ${out_dir}/${CMAKE_MATCH_1})
    elseif(name MATCHES "^(.+)\\.sfx$")
        set(cmd ${SFX} ${source} ${out_dir}/${CMAKE_MATCH_1}.wav)
    elseif(name MATCHES "^(.+)\\.tune$")
        set(cmd ${TUNE} ${source} ${out_dir}/${CMAKE_MATCH_1}.vm2)
    elseif(name MATCHES "^(.+)\\.fx$")
        set(cmd ${FX} ${source} ${out_dir})
    elseif(name MATCHES "^(.+)\\.mesh$")
        set(cmd ${MESH} ${source} ${out_dir}/${CMAKE_MATCH_1}.m3d)
    else()
        file(COPY ${source} DESTINATION ${out_dir})
        return()
    endif()
    execute_process(COMMAND ${cmd} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${err}")
    endif()
endfunction()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE} ${GAME})
file(GLOB engine_sources LIST_DIRECTORIES false ${SRC}/engine/*)
foreach(source ${engine_sources})
    build_one(${source} ${STAGE})
endforeach()
file(GLOB loose_sources LIST_DIRECTORIES false ${SRC}/*)
foreach(source ${loose_sources})
    build_one(${source} ${GAME})
endforeach()
execute_process(COMMAND ${VPK} pack ${STAGE} ${GAME}/Engine.vpk RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}")
endif()

set(game_stage ${STAGE}-holfore)
file(REMOVE_RECURSE ${game_stage})
file(MAKE_DIRECTORY ${game_stage})
file(GLOB game_sources LIST_DIRECTORIES false ${SRC}/holfore/* ${SRC}/campaign/*)
foreach(source ${game_sources})
    build_one(${source} ${game_stage})
endforeach()
# Each map's instance documents, from the templates built above; a map
# "<prefix>_<name>.map.txt" names its documents "<prefix>_EntInst_<id>.vdd".
file(GLOB map_sources LIST_DIRECTORIES false ${SRC}/campaign/*.map.txt)
foreach(source ${map_sources})
    get_filename_component(name ${source} NAME)
    string(REGEX REPLACE "_.*$" "_" prefix ${name})
    execute_process(COMMAND ${MAP} --instances ${source} ${game_stage} ${prefix} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${err}")
    endif()
endforeach()
file(GLOB campaign_sources LIST_DIRECTORIES false ${SRC}/campaign/*.hdd.xml)
foreach(source ${campaign_sources})
    execute_process(COMMAND ${MAP} --check ${source} ${game_stage} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${err}")
    endif()
endforeach()
foreach(source ${game_sources})
    if(source MATCHES "\\.xml$")
        execute_process(COMMAND ${VDD} check-refs ${source} ${game_stage} ${STAGE}
                        RESULT_VARIABLE rc ERROR_VARIABLE err)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${err}")
        endif()
    endif()
endforeach()
execute_process(COMMAND ${VPK} pack ${game_stage} ${GAME}/HolFore.vpk RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}")
endif()
