quill_benchmark(painting SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PaintingBench.cpp DEPENDS quill_painting quill_resources)
quill_benchmark(stored_records SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StoredRecordsBench.cpp DEPENDS quill_painting quill_resources)
