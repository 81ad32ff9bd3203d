quill_benchmark(scene_filters_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneFiltersBench.cpp
    DEPENDS quill_filters)
