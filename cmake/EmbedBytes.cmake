# Writes a C++ source that holds a file's bytes, so the program carries them without reading the file.
# cmake -DINPUT=file -DOUTPUT=source.cpp -DSYMBOL=name -P EmbedBytes.cmake
# The source defines tolvenkix::SYMBOL (unsigned char[]) and tolvenkix::SYMBOLSize (std::size_t).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
get_filename_component(inputName "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
     "// Generated from ${inputName} at build time; do not edit.\n"
     "#include <cstddef>\n\n"
     "namespace tolvenkix {\n"
     "extern const unsigned char ${SYMBOL}[];\n"
     "extern const std::size_t ${SYMBOL}Size;\n"
     "const unsigned char ${SYMBOL}[] = {\n    ${bytes}\n};\n"
     "const std::size_t ${SYMBOL}Size = ${byteCount};\n"
     "} // namespace tolvenkix\n")
