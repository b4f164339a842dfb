# Pictures of the sample books are drawn as SVG in <book>/art/*.svg and rendered here, each to
# art/NAME.png and art/NAME.webp at the drawing's own size and art/NAME@2x.png and
# art/NAME@2x.webp at twice that, in <generated>/art (packed with --with, so a page names the
# picture "art/NAME"). Each picture is a build step of its own, so only changed drawings are
# rendered again. Without rsvg-convert or cwebp the build stops, naming the package to install.
find_program(PB_RSVG_CONVERT rsvg-convert)
find_program(PB_CWEBP cwebp)

function(pb_sample_art name dir generated)
  file(GLOB drawings CONFIGURE_DEPENDS ${dir}/art/*.svg)
  if(NOT drawings)
    return()
  endif()
  set(out ${generated}/art/pictures)
  set(made "")
  foreach(svg ${drawings})
    get_filename_component(base ${svg} NAME_WE)
    set(pictures ${out}/art/${base}.png ${out}/art/${base}@2x.png ${out}/art/${base}.webp ${out}/art/${base}@2x.webp)
    if(NOT PB_RSVG_CONVERT OR NOT PB_CWEBP)
      if(NOT PB_RSVG_CONVERT)
        set(missing "rsvg-convert (install the package librsvg2-bin)")
      else()
        set(missing "cwebp (install the package webp)")
      endif()
      add_custom_command(
        OUTPUT ${pictures}
        COMMAND ${CMAKE_COMMAND} -DBOOK=${name} -DTOOL=${missing} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tools/MissingTool.cmake
        VERBATIM)
    else()
      add_custom_command(
        OUTPUT ${pictures}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/art
        COMMAND ${PB_RSVG_CONVERT} --format=png --output=${out}/art/${base}.png ${svg}
        COMMAND ${PB_RSVG_CONVERT} --format=png --zoom=2 --output=${out}/art/${base}@2x.png ${svg}
        COMMAND ${PB_CWEBP} -quiet -lossless ${out}/art/${base}.png -o ${out}/art/${base}.webp
        COMMAND ${PB_CWEBP} -quiet -lossless ${out}/art/${base}@2x.png -o ${out}/art/${base}@2x.webp
        DEPENDS ${svg}
        COMMENT "Drawing ${name}/art/${base}"
        VERBATIM)
    endif()
    list(APPEND made ${pictures})
  endforeach()
  set(PB_SAMPLE_WITH ${PB_SAMPLE_WITH} ${out} PARENT_SCOPE)
  set(PB_SAMPLE_GENERATED ${PB_SAMPLE_GENERATED} ${made} PARENT_SCOPE)
endfunction()

list(APPEND PB_SAMPLE_GENERATORS pb_sample_art)
