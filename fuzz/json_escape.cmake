# The JSON escaper's libFuzzer target; needs clang.
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBUFLINT_FUZZ=ON -DBUFLINT_TESTS=OFF
#   cmake --build build-fuzz --target json_escape_fuzz && build-fuzz/fuzz/json_escape_fuzz -max_total_time=60
add_executable(json_escape_fuzz ${CMAKE_CURRENT_LIST_DIR}/json_escape_fuzz.cpp
                                ${CMAKE_SOURCE_DIR}/src/main/json.cpp)
target_include_directories(json_escape_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(json_escape_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(json_escape_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(json_escape_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
