/*
 * Writes script text as UTF-8, either appended to script_log.txt, which is reopened on each call,
 * or written to standard error and flushed at once.
 */
#include "host/script/script_log.h"

#include <cstdio>
#include <string>

#include "host/text.h"

namespace brelt {

void AppendLog(std::u16string_view text) {
    std::FILE* file = std::fopen("script_log.txt", "a");
    if (!file) return;
    const std::string bytes = ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WriteError(std::u16string_view text) {
    const std::string bytes = ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

}  // namespace brelt
