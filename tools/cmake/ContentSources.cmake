# The content sources a bundle is built from, and a file that lists them
# with what each one is.
#
#   plim_content_sources(TARGET CONTENT_DIR LIST_FILE)
#
# adds TARGET, which runs at every build and rewrites LIST_FILE when the
# sources in CONTENT_DIR changed: a rule that depends on LIST_FILE (and on
# TARGET) runs again when a source is edited, deleted, added or renamed, and
# also when one is put back from a backup with its older time (`mv`,
# `cp -p`) or replaced by a link. Times alone would not do: a deleted source
# leaves no file newer than the bundle, and one moved in keeps its old time.
# So the list holds each source's kind, device and inode, size and its
# modification and change times (the change time, which no copy keeps, moves
# with every write and rename), of the name itself and, for a link, of what
# it leads to. Nothing is read: a link to a device or a FIFO is listed as
# such, and the compiler then refuses it with its own message. LIST_FILE is
# rewritten only when the list differs, so it is newer than the bundle
# exactly when the sources changed, and a build with nothing changed
# compiles nothing.
#
# A name that begins with a dot is no source (an editor's lock link such as
# `.#07-bell-arch.level`, a hidden copy): the content compiler leaves such
# names out of its own folder walk as well.
function(plim_content_sources target dir list_file)
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -DCONTENT_DIR=${dir} -DLIST_FILE=${list_file}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    BYPRODUCTS ${list_file}
    COMMENT "Listing the content sources"
    VERBATIM)
endfunction()

# The sources under DIR, sorted, as the content compiler reads them.
function(plim_glob_content_sources var dir)
  file(GLOB sources ${dir}/*.flow ${dir}/plim.cfg
    ${dir}/art/* ${dir}/levels/*.level ${dir}/sound/*.sound ${dir}/sound/*.song
    ${dir}/fonts/* ${dir}/strings/*)
  list(FILTER sources EXCLUDE REGEX "/\\.[^/]*$")
  list(SORT sources)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DCONTENT_DIR=... -DLIST_FILE=... -P this file):
# writes the list when it differs from the one there.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  plim_glob_content_sources(sources "${CONTENT_DIR}")
  set(listed "")
  if(sources)
    # The name itself (a link as a link), then what it leads to; a link to
    # nothing is listed with stat's reason.
    foreach(follow "" "-L")
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C QUOTING_STYLE=literal
                stat ${follow} --printf=%N|%F|%d:%i|%s|%.9Y|%.9Z\\n -- ${sources}
        OUTPUT_VARIABLE out ERROR_VARIABLE err)
      string(APPEND listed "${out}${err}")
    endforeach()
  endif()
  set(before "-")
  if(EXISTS "${LIST_FILE}")
    file(READ "${LIST_FILE}" before)
  endif()
  if(NOT before STREQUAL listed)
    file(WRITE "${LIST_FILE}" "${listed}")
  endif()
endif()
