# Writes a C++ source that holds a form resource's text as one character array, so the
# unit that owns the form reads its layout from the binary and no file is needed at run time.
# Inputs: INPUT (the .dfm), OUTPUT (the .cpp), SYMBOL (the array's name).
file(READ ${INPUT} text)
string(FIND "${text}" ")qevres\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string delimiter of the embedding")
endif()
file(WRITE ${OUTPUT}
  "// Made by the build from ${INPUT}; edit that file instead.\n"
  "extern const char ${SYMBOL}[];\n"
  "const char ${SYMBOL}[] = R\"qevres(${text})qevres\";\n")
