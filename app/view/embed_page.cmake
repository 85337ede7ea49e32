# Writes OUTPUT, a C++ source holding the bytes of INPUT (the replay page) as ReplayPageTemplate().
# The page must hold the data placeholder exactly once, or the build stops here.
file(READ "${INPUT}" text)
string(REGEX MATCHALL "__VORREL_REPLAY_DATA__" places "${text}")
list(LENGTH places count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${INPUT}: holds __VORREL_REPLAY_DATA__ ${count} times, not once")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.new"
  "// Generated from app/view/replay_page.html at build time.\n"
  "#include \"app/view.h\"\n\n"
  "namespace vorrel::app {\n\n"
  "namespace {\n"
  "const unsigned char kPage[] = {${bytes}};\n"
  "}  // namespace\n\n"
  "std::string_view ReplayPageTemplate() { return {reinterpret_cast<const char*>(kPage), sizeof kPage}; }\n\n"
  "}  // namespace vorrel::app\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
