#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "host/text.h"
#include "tests/core/temp_dir.h"

namespace brelt::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A fixture game in a temporary folder, run headless through mosk-run.
class GameDir : public vell::test::TempDir {
public:
    // Scripts are UTF-16LE, with the byte-order mark unless told otherwise.
    void WriteScript(const std::string& name, std::u16string_view text, bool mark = true) const {
        std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        Write(name, bytes);
    }

    // The log as UTF-8 text.
    std::string Log() const { return Read("script_log.txt"); }

    RunResult Run(const std::string& options = "--frames 5", const std::string& script = "") const {
        // With the leak check, the GL driver kept mapped to the end (see tests/CMakeLists.txt).
        const std::string command = std::string(VELL_GL_ENV " timeout -k 5 60 ") + MOSK_RUN_PATH + " --headless --unpaced " +
                                    options + " '" + Path() + "' " + script + " >'" + Path("run.out") + "' 2>'" +
                                    Path("run.err") + "'";
        const int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Read("run.out");
        result.err = Read("run.err");
        return result;
    }
};

// How often `needle` occurs in `text`.
inline size_t Count(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

inline std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

}  // namespace brelt::test
