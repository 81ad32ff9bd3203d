quill_benchmark(bench_relief_lighting
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReliefLightingBench.cpp
    DEPENDS quill_stylise_relief)

quill_benchmark(bench_cast_shadows
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CastShadowsBench.cpp
    DEPENDS quill_stylise_shading)
