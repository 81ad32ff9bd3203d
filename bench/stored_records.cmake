quill_benchmark(stored_records
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoredRecordsBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/JuceBenchmarkMain.cpp
    DEPENDS quill_painting quill_app quill_resources)
