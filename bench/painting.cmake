quill_benchmark(painting SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PaintingBench.cpp DEPENDS quill_painting quill_resources)
