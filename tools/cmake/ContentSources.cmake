# The content sources a bundle is built from, and a file that lists them.
#
#   plim_content_sources(VAR CONTENT_DIR LIST_FILE)
#
# sets VAR to the sources in CONTENT_DIR and LIST_FILE: a rule that depends
# on VAR runs again when a source changes, and also when one is deleted,
# added or renamed. The sources alone would not do: a deleted one leaves the
# list without any file newer than the bundle, and one moved in keeps its old
# time. LIST_FILE is rewritten only when the list differs, so it is newer
# than the bundle exactly when the list changed; a configuration that finds
# the same sources (every `make play` runs one) leaves the bundle alone.
function(plim_content_sources var dir list_file)
  # Every configuration run again at build time checks the glob anew.
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.flow ${dir}/plim.cfg
    ${dir}/art/* ${dir}/levels/*.level ${dir}/sound/*.sound ${dir}/sound/*.song
    ${dir}/fonts/* ${dir}/strings/*)
  list(SORT sources)
  list(JOIN sources "\n" listed)
  set(listed "${listed}\n")
  set(before "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" before)
  endif()
  if(NOT before STREQUAL listed)
    file(WRITE "${list_file}" "${listed}")
  endif()
  set(${var} ${sources} ${list_file} PARENT_SCOPE)
endfunction()
