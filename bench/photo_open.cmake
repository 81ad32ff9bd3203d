# Opening a 6000 x 4000 JPEG to a ready working copy (decode, Exif turn, working copy, swap
# file) beside libjpeg-turbo alone decoding the same file.
quill_benchmark(photo_open_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhotoOpenBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/JuceBenchmarkMain.cpp
    DEPENDS quill_foundation JPEG::JPEG)
