# Image codecs: the program's JPEG and PNG formats against the framework's own, on a
# 6000 x 4000 photo-sized image.
quill_benchmark(codecs SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodecsBench.cpp DEPENDS quill_foundation)
