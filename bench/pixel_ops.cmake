quill_benchmark(pixel_ops SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PixelOpsBench.cpp DEPENDS quill_foundation)
