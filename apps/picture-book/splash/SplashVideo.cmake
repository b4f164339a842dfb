# The app's splash video, made at build time from a picture drawn for it (splash.svg): the picture
# fades in from white, holds, and fades out, with a soft two-note chime; 1280x720, 30 frames a
# second, H.264 and AAC. It is made once into the build folder and again only when the drawing or
# this file changes. Without rsvg-convert or ffmpeg the build stops, naming the package to install.
#
# Sets PB_SPLASH_VIDEO (the file) and makes the target splash_video.
find_program(PB_SPLASH_RSVG rsvg-convert)
find_program(PB_SPLASH_FFMPEG ffmpeg)

set(PB_SPLASH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/splash.svg)
set(PB_SPLASH_DIR ${PROJECT_BINARY_DIR}/apps/picture-book/splash)
set(PB_SPLASH_VIDEO ${PB_SPLASH_DIR}/splash.mp4 CACHE INTERNAL "The splash video the build makes")
set(PB_SPLASH_SECONDS 2.5)

if(NOT PB_SPLASH_RSVG OR NOT PB_SPLASH_FFMPEG)
  if(NOT PB_SPLASH_FFMPEG)
    set(missing "ffmpeg (install the package ffmpeg)")
  else()
    set(missing "rsvg-convert (install the package librsvg2-bin)")
  endif()
  add_custom_command(
    OUTPUT ${PB_SPLASH_VIDEO}
    COMMAND ${CMAKE_COMMAND} -E echo "The splash video of the app cannot be made without ${missing}; scripts/setup installs it."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${PB_SPLASH_VIDEO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PB_SPLASH_DIR}
    COMMAND ${PB_SPLASH_RSVG} --format=png --output=${PB_SPLASH_DIR}/splash.png ${PB_SPLASH_SOURCE}
    COMMAND ${PB_SPLASH_FFMPEG} -nostdin -y -hide_banner -loglevel error
            -loop 1 -framerate 30 -t ${PB_SPLASH_SECONDS} -i ${PB_SPLASH_DIR}/splash.png
            -f lavfi -i "aevalsrc=exprs='0.25*sin(2*PI*660*t)*exp(-4*t)+0.2*sin(2*PI*880*t)*exp(-4*max(t-0.35,0))*gte(t,0.35)':s=48000:d=${PB_SPLASH_SECONDS}"
            -vf "fade=t=in:st=0:d=0.5:color=white,fade=t=out:st=2.0:d=0.5:color=white,format=yuv420p"
            -t ${PB_SPLASH_SECONDS} -r 30 -c:v libx264 -crf 20 -c:a aac -b:a 96k -movflags +faststart
            ${PB_SPLASH_VIDEO}
    DEPENDS ${PB_SPLASH_SOURCE} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Filming the splash video"
    VERBATIM)
endif()
add_custom_target(splash_video ALL DEPENDS ${PB_SPLASH_VIDEO})
