quill_benchmark(bench_layer_stack SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LayerStackBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/JuceBenchmarkMain.cpp DEPENDS quill_layers quill_app)
