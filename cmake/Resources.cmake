# The resource folder of the build tree, build/resources/: the program finds it next to itself,
# as an installed program finds share/umbrascope. It is a real folder so that the generated
# Info.json can sit beside the committed entries, which are linked rather than copied so that
# an edited resource needs no reconfiguring.
set(UMBRASCOPE_RESOURCE_DIR "${CMAKE_SOURCE_DIR}/resources")
set(UMBRASCOPE_BUILD_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources")

set(UMBRASCOPE_HOMEPAGE "https://umbrascope.org" CACHE STRING
  "The project's web page, named by the desktop metadata and the manual page")
set(UMBRASCOPE_REVIEW_URL "https://umbrascope.org/review" CACHE STRING
  "The web page where a user leaves a review, opened by the review prompt")

file(MAKE_DIRECTORY "${UMBRASCOPE_BUILD_RESOURCE_DIR}")
file(GLOB resource_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true
  RELATIVE "${UMBRASCOPE_RESOURCE_DIR}" "${UMBRASCOPE_RESOURCE_DIR}/*")
foreach(entry ${resource_entries})
  file(CREATE_LINK "${UMBRASCOPE_RESOURCE_DIR}/${entry}"
    "${UMBRASCOPE_BUILD_RESOURCE_DIR}/${entry}" SYMBOLIC)
endforeach()
# A link left by an entry since removed would keep serving the old resource.
file(GLOB linked LIST_DIRECTORIES true RELATIVE "${UMBRASCOPE_BUILD_RESOURCE_DIR}"
  "${UMBRASCOPE_BUILD_RESOURCE_DIR}/*")
foreach(entry ${linked})
  if(IS_SYMLINK "${UMBRASCOPE_BUILD_RESOURCE_DIR}/${entry}" AND NOT entry IN_LIST resource_entries)
    file(REMOVE "${UMBRASCOPE_BUILD_RESOURCE_DIR}/${entry}")
  endif()
endforeach()

configure_file("${CMAKE_SOURCE_DIR}/packaging/Info.json.in"
  "${UMBRASCOPE_BUILD_RESOURCE_DIR}/Info.json" @ONLY)
