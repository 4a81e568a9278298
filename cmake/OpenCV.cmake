# Debian's per-module OpenCV packages ship headers and libraries but no CMake config (that
# comes with the all-modules package), so the five modules are found by hand.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs videoio video)
  find_library(OPENCV_LIB_${module} opencv_${module} REQUIRED)
  add_library(opencv_${module} UNKNOWN IMPORTED)
  set_target_properties(opencv_${module} PROPERTIES
    IMPORTED_LOCATION "${OPENCV_LIB_${module}}"
    INTERFACE_INCLUDE_DIRECTORIES "${OPENCV_INCLUDE_DIR}")
endforeach()
target_link_libraries(opencv_imgproc INTERFACE opencv_core)
target_link_libraries(opencv_imgcodecs INTERFACE opencv_imgproc)
target_link_libraries(opencv_videoio INTERFACE opencv_imgcodecs)
target_link_libraries(opencv_video INTERFACE opencv_imgproc)
