# A book may draw with another sample book's pictures and speak its narration: its folder holds a
# file "borrow" naming the lending books, one a line, and its own drawings in spreads/*.svg. The
# lenders' art/*.svg and the book's spreads are staged together in one folder of the book's
# generated tree, so a spread places a lent picture by its bare file name (<image href="mia.svg">),
# and that folder is drawn as the book's art by pb_sample_art (keys "art/NAME"). The lenders'
# narration texts are spoken into this book's generated tree by pb_sample_narration (keys as the
# lender's). The lenders' folders are only read.
function(pb_sample_borrowed name dir generated)
  if(NOT EXISTS ${dir}/borrow)
    return()
  endif()
  file(STRINGS ${dir}/borrow lenders)
  set(stage ${generated}/borrowed)
  set(drawings "")
  foreach(lender ${lenders})
    if(NOT EXISTS ${dir}/../${lender}/book.json)
      message(FATAL_ERROR "${dir}/borrow names ${lender}, which is no sample book in ${dir}/..")
    endif()
    file(GLOB lent CONFIGURE_DEPENDS ${dir}/../${lender}/art/*.svg)
    list(APPEND drawings ${lent})
  endforeach()
  file(GLOB own CONFIGURE_DEPENDS ${dir}/spreads/*.svg)
  list(APPEND drawings ${own})
  file(MAKE_DIRECTORY ${stage}/art)
  foreach(svg ${drawings})
    configure_file(${svg} ${stage}/art/ COPYONLY)
  endforeach()
  pb_sample_art(${name} ${stage} ${generated}/borrowed-out)
  foreach(lender ${lenders})
    pb_sample_narration(${lender} ${dir}/../${lender} ${generated}/borrowed-${lender})
  endforeach()
  set(PB_SAMPLE_WITH ${PB_SAMPLE_WITH} PARENT_SCOPE)
  set(PB_SAMPLE_GENERATED ${PB_SAMPLE_GENERATED} PARENT_SCOPE)
endfunction()

list(APPEND PB_SAMPLE_GENERATORS pb_sample_borrowed)
