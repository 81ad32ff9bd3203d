# The built-in presets' thumbnails, rendered by the scene effect itself between the asset
# generator and the assembly of the tables. Included from resources/CMakeLists.txt, after
# asset_folder and the generator's command are defined.
#
# The tool links the layer code but not the embedded tables (they are what it completes);
# it answers the scene effect's table lookups from the generator's files instead, decoded
# by the same bridges.
add_executable(quill_preset_thumbnails ${CMAKE_CURRENT_LIST_DIR}/QuillmerePresetThumbnails.cpp)
target_include_directories(quill_preset_thumbnails PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(quill_preset_thumbnails PRIVATE ${QUILL_CXX_FLAGS})
# quill_app only for the main component's type information, which sanitizer checks of the
# layer code need; it must stay free of the embedded tables.
target_link_libraries(quill_preset_thumbnails PRIVATE quill_layers quill_app)
set_target_properties(quill_preset_thumbnails PROPERTIES QUILL_WITHOUT_TABLES ON)

set(preset_thumbnail_stamp ${asset_folder}/preset-thumbnails.stamp)
add_custom_command(
    OUTPUT ${preset_thumbnail_stamp}
    # Drawing needs no display: a display that cannot exist keeps the framework from
    # reaching whatever X server happens to answer on the default one.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 DISPLAY=:99999
            $<TARGET_FILE:quill_preset_thumbnails>
            --names ${CMAKE_CURRENT_SOURCE_DIR}/generator/names --assets ${asset_folder}
            --stamp ${preset_thumbnail_stamp}
    DEPENDS quill_preset_thumbnails ${asset_folder}/EmbeddedAssets.S
    COMMENT "Rendering the built-in presets' thumbnails with the scene effect"
    VERBATIM)
set_source_files_properties(${asset_folder}/EmbeddedAssets.S PROPERTIES OBJECT_DEPENDS ${preset_thumbnail_stamp})
