quill_benchmark(bench_median SOURCES ${CMAKE_CURRENT_LIST_DIR}/MedianBench.cpp DEPENDS quill_filters)
