# Narration made at build time: spoken by espeak-ng, encoded to Opus by ffmpeg, with word timings
# taken from speaking each word on its own (samples/tools/narrate.py). Nothing it makes is
# committed; it is made once into the build folder and again only when its text or the script
# changes.
#
# A book says what to narrate with text files: samples/narration/<book>/<locale>/<KEY>.txt (kept
# outside the book's folder so the texts are not packed as assets) makes, in the book's generated
# folder, KEY.opus (the clip of asset key KEY), KEY.timings.json (for a karaoke
# record: "timings": {"$include": "KEY.timings.json"}), KEY_text.png (the text, white on clear) and
# KEY.words.json (a mesh of one quad per word over that picture, the word's index in "uv1", for
# "mesh": {"$include": "KEY.words.json"} with the "Karaoke" shader). Keys are asset keys, so one
# book's keys differ across locales too.
#
# pb_narrate(KEY TEXT_FILE LOCALE OUT_DIR OUTPUTS_VAR [extra narrate.py options...]) is the one
# step, for a CMake file that wants its own; OUTPUTS_VAR gets the files it makes appended.

set(PB_NARRATE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/narrate.py)
set(PB_NARRATION_TEXTS ${CMAKE_CURRENT_LIST_DIR}/../narration)

function(pb_narration_tools)
  if(PB_NARRATION_TOOLS_CHECKED)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  foreach(pair "espeak-ng;espeak-ng" "ffmpeg;ffmpeg")
    list(GET pair 0 tool)
    list(GET pair 1 package)
    find_program(PB_TOOL_${tool} ${tool})
    if(NOT PB_TOOL_${tool})
      message(FATAL_ERROR "Narrated sample books need '${tool}': install the Debian package '${package}' "
                          "(scripts/setup installs it), then configure again.")
    endif()
  endforeach()
  set(PB_NARRATION_TOOLS_CHECKED TRUE CACHE INTERNAL "")
endfunction()

function(pb_narrate key text_file locale out_dir outputs_var)
  pb_narration_tools()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  # Not named like the caller's list: ${${outputs_var}} must read the caller's, not this one.
  set(key_files ${out_dir}/${key}.opus ${out_dir}/${key}.timings.json ${out_dir}/${key}_text.png
                ${out_dir}/${key}.words.json)
  add_custom_command(
    OUTPUT ${key_files}
    COMMAND ${Python3_EXECUTABLE} ${PB_NARRATE_SCRIPT} --text-file ${text_file} --locale ${locale} --name ${key}
            --out ${out_dir} --picture ${ARGN}
    DEPENDS ${text_file} ${PB_NARRATE_SCRIPT}
    COMMENT "Narrating ${key} (${locale})"
    VERBATIM)
  set(${outputs_var} ${${outputs_var}} ${key_files} PARENT_SCOPE)
endfunction()

# The sample generator: every samples/narration/<book>/<locale>/<KEY>.txt.
function(pb_sample_narration name source_dir generated_root)
  file(GLOB texts CONFIGURE_DEPENDS ${PB_NARRATION_TEXTS}/${name}/*/*.txt)
  if(NOT texts)
    return()
  endif()
  list(SORT texts)
  set(out_dir ${generated_root}/narration)
  set(made "")
  foreach(text ${texts})
    get_filename_component(key ${text} NAME_WE)
    get_filename_component(locale_dir ${text} DIRECTORY)
    get_filename_component(locale ${locale_dir} NAME)
    pb_narrate(${key} ${text} ${locale} ${out_dir} made)
  endforeach()
  set(PB_SAMPLE_WITH ${PB_SAMPLE_WITH} ${out_dir} PARENT_SCOPE)
  set(PB_SAMPLE_GENERATED ${PB_SAMPLE_GENERATED} ${made} PARENT_SCOPE)
endfunction()

list(APPEND PB_SAMPLE_GENERATORS pb_sample_narration)
