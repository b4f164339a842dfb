# Videos of the sample books are made here from SVG art: each folder samples/video/<book>/NAME/
# (kept outside the book's folder so its sources are not packed as assets) holds
# background.svg, sprite.svg (drawn over it) and recipe.cmake, which sets VIDEO_SECONDS,
# VIDEO_SIZE (WxH), VIDEO_X and VIDEO_Y (where the sprite's top-left corner is, as ffmpeg
# expressions of the time t) and VIDEO_SOUND (an ffmpeg aevalsrc expression of t; empty for none).
# Out come video/NAME.mp4 (H.264, 30 frames a second, AAC sound) and video/NAME_poster.png (its
# first frame, for the page to show before the video plays), in <generated>/video (packed with
# --with, so a page names them "video/NAME"). Without rsvg-convert or ffmpeg the build stops,
# naming the package to install.
find_program(PB_RSVG_CONVERT rsvg-convert)
find_program(PB_FFMPEG ffmpeg)
set(PB_SAMPLE_VIDEO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../video)

function(pb_sample_video name dir generated)
  file(GLOB recipes CONFIGURE_DEPENDS ${PB_SAMPLE_VIDEO_SOURCES}/${name}/*/recipe.cmake)
  if(NOT recipes)
    return()
  endif()
  set(out ${generated}/video/files)
  set(made "")
  foreach(recipe ${recipes})
    get_filename_component(source ${recipe} DIRECTORY)
    get_filename_component(base ${source} NAME)
    set(VIDEO_SOUND "")
    include(${recipe})
    set(work ${generated}/video/work/${base})
    set(outputs ${out}/video/${base}.mp4 ${out}/video/${base}_poster.png)
    if(NOT PB_RSVG_CONVERT OR NOT PB_FFMPEG)
      if(NOT PB_FFMPEG)
        set(missing "ffmpeg (install the package ffmpeg)")
      else()
        set(missing "rsvg-convert (install the package librsvg2-bin)")
      endif()
      add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -DBOOK=${name} -DTOOL=${missing} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tools/MissingTool.cmake
        VERBATIM)
    else()
      set(sound_input "")
      set(sound_codec "")
      if(VIDEO_SOUND)
        set(sound_input -f lavfi -i "aevalsrc=exprs='${VIDEO_SOUND}':s=48000:d=${VIDEO_SECONDS}")
        set(sound_codec -c:a aac -b:a 96k)
      endif()
      add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${out}/video
        COMMAND ${PB_RSVG_CONVERT} --format=png --output=${work}/background.png ${source}/background.svg
        COMMAND ${PB_RSVG_CONVERT} --format=png --output=${work}/sprite.png ${source}/sprite.svg
        COMMAND ${PB_FFMPEG} -nostdin -y -hide_banner -loglevel error
                -loop 1 -framerate 30 -i ${work}/background.png -loop 1 -framerate 30 -i ${work}/sprite.png
                ${sound_input}
                -filter_complex "[0][1]overlay=x='${VIDEO_X}':y='${VIDEO_Y}':eval=frame,scale=${VIDEO_SIZE},format=yuv420p"
                -t ${VIDEO_SECONDS} -r 30 -c:v libx264 -crf 20 -movflags +faststart ${sound_codec}
                ${out}/video/${base}.mp4
        COMMAND ${PB_FFMPEG} -nostdin -y -hide_banner -loglevel error -i ${out}/video/${base}.mp4 -frames:v 1
                ${out}/video/${base}_poster.png
        DEPENDS ${source}/background.svg ${source}/sprite.svg ${recipe}
        COMMENT "Filming ${name}/video/${base}"
        VERBATIM)
    endif()
    list(APPEND made ${outputs})
  endforeach()
  set(PB_SAMPLE_WITH ${PB_SAMPLE_WITH} ${out} PARENT_SCOPE)
  set(PB_SAMPLE_GENERATED ${PB_SAMPLE_GENERATED} ${made} PARENT_SCOPE)
endfunction()

list(APPEND PB_SAMPLE_GENERATORS pb_sample_video)
