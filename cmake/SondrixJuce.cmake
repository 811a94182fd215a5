# JUCE's module targets are INTERFACE libraries that would recompile the modules into every consumer.
# Compile them once into one static library and hand its include paths and definitions on.
add_library(sondrix_juce STATIC)
target_link_libraries(sondrix_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_graphics juce::juce_gui_basics
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats juce::juce_audio_utils
    juce::juce_dsp
  PUBLIC
    juce::juce_recommended_config_flags
    PkgConfig::SONDRIX_CODECS)
target_compile_definitions(sondrix_juce
  PUBLIC
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_MODAL_LOOPS_PERMITTED=0
  INTERFACE
    $<TARGET_PROPERTY:sondrix_juce,COMPILE_DEFINITIONS>)
target_include_directories(sondrix_juce INTERFACE $<TARGET_PROPERTY:sondrix_juce,INCLUDE_DIRECTORIES>)
target_compile_features(sondrix_juce PUBLIC cxx_std_17)
set_target_properties(sondrix_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
sondrix_sanitize_juce(sondrix_juce)
