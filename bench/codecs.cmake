# Image codecs: the program's JPEG and PNG formats against the framework's own, on a
# 6000 x 4000 photo-sized image.
quill_benchmark(codecs SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodecsBench.cpp DEPENDS quill_foundation)
# Saving a rendered photo: the program's JPEG, PNG and TIFF writes beside libjpeg-turbo's own
# encode of the same pixels and a plain copy of the image.
quill_benchmark(save_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/JuceBenchmarkMain.cpp
    DEPENDS quill_foundation quill_app JPEG::JPEG)
