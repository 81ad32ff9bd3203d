quill_benchmark(bench_blur SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlurBench.cpp DEPENDS quill_filters)
