quill_benchmark(bench_layer_stack SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LayerStackBench.cpp DEPENDS quill_layers)
