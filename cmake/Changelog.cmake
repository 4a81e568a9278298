# The releases of docs/CHANGELOG.md, for the AppStream metadata and the manual page, so that
# neither can disagree with the changelog. A release is a heading "## <version> (<YYYY-MM-DD>)";
# its text, paragraphs and "- " lists with the Markdown marks dropped, is the release's
# description. Headings without a date ("## Unreleased") are not releases.

# Appends the XML of the open paragraph or list item to `releases_xml` and closes it; `what`
# says how far: "item" closes a list item, "block" its list or paragraph too.
macro(_umbrascope_changelog_close what)
  if(NOT open_text STREQUAL "")
    string(APPEND releases_xml "${indent}<${open_tag}>${open_text}</${open_tag}>\n")
    set(open_text "")
  endif()
  if("${what}" STREQUAL "block" AND in_list)
    string(APPEND releases_xml "        </ul>\n")
    set(in_list FALSE)
  endif()
endmacro()

macro(_umbrascope_changelog_end_release)
  _umbrascope_changelog_close(block)
  if(in_release)
    string(APPEND releases_xml "      </description>\n    </release>\n")
    set(in_release FALSE)
  endif()
endmacro()

# Sets `out_date` to the date of `version`'s release and `out_xml` to the <release> elements of
# every release, newest first. Stops the configuration when `version` is not the newest release
# of the changelog.
function(umbrascope_changelog_releases changelog version out_date out_xml)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
  file(READ "${changelog}" text)
  # CMake lists split at ";" and pair square brackets: keep both out of the way until a line
  # is taken apart, then put them back.
  string(ASCII 1 semicolon)
  string(ASCII 2 open_bracket)
  string(ASCII 3 close_bracket)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open_bracket}" text "${text}")
  string(REPLACE "]" "${close_bracket}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(releases_xml "")
  set(newest "")
  set(in_release FALSE)
  set(in_list FALSE)
  set(open_text "")
  set(release_heading
    "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  foreach(line IN LISTS lines)
    string(REPLACE "${semicolon}" ";" line "${line}")
    string(REPLACE "${open_bracket}" "[" line "${line}")
    string(REPLACE "${close_bracket}" "]" line "${line}")
    if(line MATCHES "^## ")
      _umbrascope_changelog_end_release()
      if(line MATCHES "${release_heading}")
        if(newest STREQUAL "")
          set(newest "${CMAKE_MATCH_1}")
          set(newest_date "${CMAKE_MATCH_3}")
        endif()
        string(APPEND releases_xml
          "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_3}\">\n"
          "      <description>\n")
        set(in_release TRUE)
      endif()
      continue()
    endif()
    if(NOT in_release)
      continue()
    endif()
    # What a reader of the metadata sees is text: no comments, code marks, emphasis or links.
    string(REGEX REPLACE "<!--.*-->" "" line "${line}")
    string(REPLACE "`" "" line "${line}")
    string(REPLACE "**" "" line "${line}")
    string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" line "${line}")
    string(REPLACE "&" "&amp;" line "${line}")
    string(REPLACE "<" "&lt;" line "${line}")
    string(REPLACE ">" "&gt;" line "${line}")
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "")
      _umbrascope_changelog_close(block)
    elseif(line MATCHES "^- (.*)")
      _umbrascope_changelog_close(item)
      if(NOT in_list)
        _umbrascope_changelog_close(block)
        string(APPEND releases_xml "        <ul>\n")
        set(in_list TRUE)
      endif()
      set(open_tag li)
      set(indent "          ")
      string(STRIP "${CMAKE_MATCH_1}" open_text)
    elseif(NOT open_text STREQUAL "")
      string(APPEND open_text " ${stripped}")
    else()
      set(open_tag p)
      set(indent "        ")
      set(open_text "${stripped}")
    endif()
  endforeach()
  _umbrascope_changelog_end_release()

  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "${changelog}: the newest release is '${newest}', the project's version "
      "${version}: give the version a heading '## ${version} (YYYY-MM-DD)' at the top")
  endif()
  string(REGEX REPLACE "\n$" "" releases_xml "${releases_xml}")
  set(${out_date} "${newest_date}" PARENT_SCOPE)
  set(${out_xml} "${releases_xml}" PARENT_SCOPE)
endfunction()
