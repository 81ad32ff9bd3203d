# The scene render: preview, region and final renders with five placed objects, and the
# steps of the final render one by one.
quill_benchmark(scene_render_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneRenderBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/JuceBenchmarkMain.cpp
    DEPENDS quill_layers quill_widgets quill_resources quill_app)

# Renders one preset over one photo to a PNG, for looking at the result (not part of the
# application): preset_preview <preset name or .pre file> <photo> <output.png> [--final]
quill_benchmark(preset_preview
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PresetPreview.cpp
    DEPENDS quill_layers quill_resources quill_app)
