# The seven waves the voices play, generated at build time into the data folder.
add_executable(tracker_wavegen tools/waves/WaveGen.cpp tools/waves/WaveShapes.cpp)
target_include_directories(tracker_wavegen PRIVATE ${CMAKE_SOURCE_DIR})

set(TRACKER_WAVE_FILES
  "${TRACKER_DATA_DIR}/ramp_64.wav"
  "${TRACKER_DATA_DIR}/ramp_b_64.wav"
  "${TRACKER_DATA_DIR}/ramp_c_64.wav"
  "${TRACKER_DATA_DIR}/saw_64.wav"
  "${TRACKER_DATA_DIR}/fx2b.wav"
  "${TRACKER_DATA_DIR}/tri_64.wav"
  "${TRACKER_DATA_DIR}/hnoise.wav"
)
add_custom_command(
  OUTPUT ${TRACKER_WAVE_FILES}
  COMMAND tracker_wavegen "${TRACKER_DATA_DIR}"
  DEPENDS tracker_wavegen
  COMMENT "Generating the seven waves"
  VERBATIM)
list(APPEND TRACKER_ASSET_FILES ${TRACKER_WAVE_FILES})
