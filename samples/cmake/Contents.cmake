# A book's contents page that lists pages written one file each by many authors: for a book with a
# "scenes/*-contents.json", samples/tools/contents.py writes contents-pages.json (a button for
# every other page of its scene files) into the book's generated folder, for the contents page to
# take with {"$include": "contents-pages.json"}, and contents-scene-ids.json (every scene's id, for
# an action that names the whole book). Made again whenever a scene file changes.
set(PB_CONTENTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/contents.py)

function(pb_sample_contents name dir generated)
  file(GLOB contents_pages ${dir}/scenes/*-contents.json)
  if(NOT contents_pages)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  file(GLOB scene_files CONFIGURE_DEPENDS ${dir}/scenes/*.json)
  set(out ${generated}/contents)
  add_custom_command(
    OUTPUT ${out}/contents-pages.json ${out}/contents-scene-ids.json
    COMMAND ${Python3_EXECUTABLE} ${PB_CONTENTS_SCRIPT} --book ${dir} --out ${out}
    DEPENDS ${scene_files} ${dir}/book.json ${PB_CONTENTS_SCRIPT}
    COMMENT "Listing the pages of ${name}"
    VERBATIM)
  set(PB_SAMPLE_WITH ${PB_SAMPLE_WITH} ${out} PARENT_SCOPE)
  set(PB_SAMPLE_GENERATED ${PB_SAMPLE_GENERATED} ${out}/contents-pages.json ${out}/contents-scene-ids.json PARENT_SCOPE)
endfunction()

list(APPEND PB_SAMPLE_GENERATORS pb_sample_contents)
