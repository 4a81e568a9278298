# Debian's flite ships no CMake or pkg-config file.
find_path(FLITE_INCLUDE_DIR flite/flite.h REQUIRED)
set(FLITE_LIBRARIES)
foreach(lib flite_cmu_us_awb flite_cmu_us_kal flite_cmu_us_kal16 flite_cmu_us_rms
            flite_cmu_us_slt flite_usenglish flite_cmulex flite)
  find_library(FLITE_LIB_${lib} ${lib} REQUIRED)
  list(APPEND FLITE_LIBRARIES ${FLITE_LIB_${lib}})
endforeach()
add_library(flite_all INTERFACE)
target_include_directories(flite_all INTERFACE ${FLITE_INCLUDE_DIR})
target_link_libraries(flite_all INTERFACE ${FLITE_LIBRARIES} m)
