quill_benchmark(bench_bevel_mask SOURCES ${CMAKE_CURRENT_LIST_DIR}/BevelMaskBench.cpp DEPENDS quill_filters)
