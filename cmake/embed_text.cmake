# Writes a C++ source that defines one std::string_view holding a text file's content, so that a
# program carries the file while the repository keeps it as what it is (read, linted, diffed).
# cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=identifier -DHEADER=include/path.h -P embed_text.cmake
file(READ "${INPUT}" content)
set(delimiter "embedded")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the text that would end its raw string literal")
endif()
file(WRITE "${OUTPUT}.new"
  "// Made at build time from ${INPUT}; change that file, not this one.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace tavrok {\n\n"
  "const std::string_view ${NAME} = R\"${delimiter}(${content})${delimiter}\";\n\n"
  "}  // namespace tavrok\n")
# Only a changed text touches the source, so that nothing rebuilds for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
