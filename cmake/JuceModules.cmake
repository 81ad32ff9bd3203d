# The JUCE modules are interface libraries that carry their .cpp files. They are compiled
# once, into one static library, and every target of the project links that library.

add_library(quill_juce STATIC)

target_link_libraries(quill_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        # Debian's JUCE has its bundled codecs removed and uses the system libraries.
        PNG::PNG
        JPEG::JPEG
        Threads::Threads
        ${CMAKE_DL_LIBS})

set(quill_juce_definitions
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_CURL=0 # but see the network source below
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1)

target_compile_definitions(quill_juce PUBLIC ${quill_juce_definitions})

# Re-export what the modules would have given their users.
foreach(module IN ITEMS juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra)
    target_include_directories(quill_juce SYSTEM PUBLIC
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(quill_juce PUBLIC
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

# JUCE's own sources are not the project's: no warnings from them, and under the sanitizers
# only AddressSanitizer (its GIF reader indexes before its own buffer inside its own object,
# which the bounds check of UBSan stops but which reads nothing outside the allocation).
target_compile_options(quill_juce PRIVATE -w)
if(QUILL_SANITIZE)
    target_compile_options(quill_juce PRIVATE -fno-sanitize=undefined)
endif()

# Web requests (the crash-report upload, the notice counter) go through libcurl, which
# brings HTTPS; the framework's own Linux client speaks plain HTTP only. The setting is
# read only where the framework's network code is compiled, so it is changed for that one
# source (its options come after the definitions above) and every other object keeps the
# flags it has.
find_package(CURL REQUIRED)
get_target_property(quill_juce_core_sources juce::juce_core INTERFACE_SOURCES)
list(FILTER quill_juce_core_sources INCLUDE REGEX "/juce_core\\.cpp$")
set_source_files_properties(${quill_juce_core_sources} TARGET_DIRECTORY quill_juce
                            PROPERTIES COMPILE_OPTIONS "-UJUCE_USE_CURL;-DJUCE_USE_CURL=1")
target_link_libraries(quill_juce PUBLIC CURL::libcurl)
